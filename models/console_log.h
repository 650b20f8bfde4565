// SPDX-License-Identifier: GPL-2.0-or-later
// The console's text: an ever-growing list of lines of at most 80 characters, the scroll
// position, and what a redraw shows. The drawing itself lives with the GUI code.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorlax {

// Lines wrap as soon as they reach this many characters.
constexpr size_t kConsoleLineWidth = 80;
// A character is at most this many bytes: a line is at most 320 bytes.
constexpr size_t kConsoleCharacterBytes = 4;

// The console's characters in its UTF-8 text: a lead byte with the continuation bytes it
// announces (as many of them as follow); every other byte (ASCII, a stray or malformed byte) is
// a character of its own. For valid UTF-8 these are its characters.
// The continuation bytes a byte announces when it begins a character.
size_t ConsoleContinuations(unsigned char byte);
// The length in bytes of the character that begins at `position` of `line`.
size_t ConsoleCharacterLength(std::string_view line, size_t position);
// The number of characters of a line.
size_t ConsoleCharacterCount(std::string_view line);
// Rows of text the console picture shows at once.
constexpr size_t kConsoleRows = 12;

// What one redraw shows: lines `first_line` .. `first_line + row_count - 1` of the log, drawn
// from the top of the picture, and how the scroll bar is to be set afterwards.
struct ConsoleDrawPlan {
  size_t first_line = 0;
  size_t row_count = 0;
  int scroll_max = 1;
  int scroll_position = 0;
};

// The console log. Lines are only ever appended; the last one is the open line that the next
// text continues. A line is 0 to 80 characters of UTF-8 text and never holds a line break.
//
// A million full lines of ASCII must fit in little more than their 80 MB of text, so the text
// live in large fixed blocks that are never moved, and each line is one 64-bit word in the
// line table: where it starts in the blocks, and its length.
class ConsoleLog {
 public:
  ConsoleLog() = default;
  ConsoleLog(const ConsoleLog&) = delete;
  ConsoleLog& operator=(const ConsoleLog&) = delete;

  // Appends UTF-8 text, which may hold any number of "\n": a line break ends the open line
  // (even an empty one), a line that reaches 80 characters is ended right after its 80th (never
  // inside a character), and every new line adds 1 to the scroll position. Every other byte, CR
  // and NUL included, is stored as it is. The very first line of an empty log leaves the scroll
  // position alone. Takes time proportional to the text.
  void AppendText(std::string_view text);
  // AppendText of text followed by "\n".
  void AppendLine(std::string_view text);

  size_t LineCount() const { return lines_.size(); }
  // The text of line `index` (0 .. LineCount() - 1). Stays valid until the next append.
  std::string_view Line(size_t index) const;

  int ScrollPosition() const { return scroll_position_; }
  // The scroll handler's part: the scroll bar's position as a whole number.
  void SetScrollPosition(int position) { scroll_position_ = position; }
  // The position that shows the last twelve lines, as a log that nobody scrolled holds it.
  void ScrollToEnd();

  // The display-free part of a redraw: with exactly 12 lines the scroll position becomes 1;
  // with more, it is brought into the scroll bar's range 0 .. N - 12 (as the bar clamps it),
  // so that a redraw always shows twelve lines. Then says which lines to draw (from line 0
  // while the log holds 12 lines or fewer, else twelve from the scroll position) and how to set
  // the scroll bar (maximum N - 11 and the scroll position when N > 12, else maximum 1 and 0).
  ConsoleDrawPlan PlanRedraw();

 private:
  static constexpr size_t kBlockSize = size_t{1} << 20;
  static constexpr size_t kMaxLineBytes = kConsoleLineWidth * kConsoleCharacterBytes;
  static constexpr unsigned kLengthBits = 9;
  static_assert(kMaxLineBytes < (size_t{1} << kLengthBits), "a line's length fits its bits");

  // Starts a new empty open line, in a fresh block when the current one could not hold a
  // full line, so that every line lies in one piece.
  void StartLine();

  std::vector<std::unique_ptr<char[]>> blocks_;
  size_t block_used_ = 0;  // bytes used in the last block, the open line included
  // Per line: (position in the blocks << kLengthBits) | length.
  std::deque<uint64_t> lines_;
  size_t open_characters_ = 0;     // characters of the open line
  size_t open_continuations_ = 0;  // continuation bytes its last character may still take
  int scroll_position_ = 0;
};

}  // namespace vorlax
