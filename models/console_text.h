// SPDX-License-Identifier: GPL-2.0-or-later
// The console log as one text for screen readers: its lines joined by line breaks, the open
// line last, with control characters shown as blanks as in the picture. Offsets count
// characters, as the log counts them (ConsoleCharacterLength); a byte that is no UTF-8 is a
// replacement character.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "models/console_log.h"

namespace vorlax {

// What the console shows for a byte of the log: control characters, which the drawing cannot
// lay out, are blanks.
char ShownConsoleCharacter(char c);

// The pieces a reader asks for around an offset. Word pieces run from one word boundary to the
// next (words are runs of characters other than blanks and line breaks); a line from its start
// takes its line break at the end, a line to its end takes the line break before it.
enum class TextUnit { kCharacter, kWordStart, kWordEnd, kLineStart, kLineEnd };

// The most characters that one request for the text gives (from its start offset on): a reader
// asking for the whole of a huge console gets its beginning, and asks on from there. Unbounded,
// one answer could exceed what the accessibility bus carries in a message, and the bus would
// drop the program for good.
inline constexpr size_t kMaxReaderTextCharacters = size_t{1} << 20;

struct TextSpan {
  size_t start = 0;
  size_t end = 0;
  bool operator==(const TextSpan& other) const { return start == other.start && end == other.end; }
};

// Follows a log that only grows: every query first takes in the lines appended since the last
// one, in time proportional to them. Keeps one offset per line.
class ConsoleText {
 public:
  explicit ConsoleText(const ConsoleLog& log) : log_(log) {}

  size_t CharacterCount();
  // The characters from `start` to `end` (clamped to the text), as UTF-8.
  std::string Text(size_t start, size_t end);
  // The character at `offset`, 0 at or past the end.
  char32_t CharacterAt(size_t offset);

  // The piece that holds `offset`, and the ones before and after it (an empty span at the start
  // or end of the text when there is none).
  TextSpan UnitAt(size_t offset, TextUnit unit);
  TextSpan UnitBefore(size_t offset, TextUnit unit);
  TextSpan UnitAfter(size_t offset, TextUnit unit);

 private:
  void Follow();
  size_t LineAt(size_t offset) const;  // the line whose start is the last one at or before
  size_t LineEnd(size_t line) const {
    return starts_[line] + ConsoleCharacterCount(log_.Line(line));
  }
  size_t Total() const { return starts_.empty() ? 0 : LineEnd(starts_.size() - 1); }
  TextSpan LineSpan(size_t line, TextUnit unit) const;
  bool IsWordCharacter(size_t offset);
  bool IsBoundary(size_t offset, TextUnit unit);

  const ConsoleLog& log_;
  std::vector<uint64_t> starts_;  // the offset of each line's first character
};

}  // namespace vorlax
