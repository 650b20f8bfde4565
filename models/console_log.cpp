// SPDX-License-Identifier: GPL-2.0-or-later
// The console log: appending text with wrapping at 80 characters, and the redraw plan that
// chooses the twelve lines to show and the scroll bar's range.
#include "models/console_log.h"

#include <algorithm>
#include <cstring>

#include "base/text.h"

namespace vorlax {

size_t ConsoleContinuations(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return 1;
  if (byte >= 0xE0 && byte <= 0xEF) return 2;
  if (byte >= 0xF0 && byte <= 0xF4) return 3;
  return 0;
}

namespace {
bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
}  // namespace

size_t ConsoleCharacterLength(std::string_view line, size_t position) {
  size_t end = position + 1;
  const size_t last =
      std::min(line.size(), end + ConsoleContinuations(static_cast<unsigned char>(line[position])));
  while (end < last && IsContinuation(static_cast<unsigned char>(line[end]))) ++end;
  return end - position;
}

size_t ConsoleCharacterCount(std::string_view line) {
  size_t count = 0;
  for (size_t i = 0; i < line.size(); i += ConsoleCharacterLength(line, i)) ++count;
  return count;
}

void ConsoleLog::StartLine() {
  if (blocks_.empty() || kBlockSize - block_used_ < kMaxLineBytes) {
    // Not value-initialised: pages are only touched as text is written into them.
    blocks_.push_back(std::unique_ptr<char[]>(new char[kBlockSize]));
    block_used_ = 0;
  }
  const uint64_t start = static_cast<uint64_t>(blocks_.size() - 1) * kBlockSize + block_used_;
  lines_.push_back(start << kLengthBits);
  open_characters_ = 0;
  open_continuations_ = 0;
}

void ConsoleLog::AppendText(std::string_view text) {
  // Text is only ever written past the end of the used part of the last block, so even a view
  // into this log's own lines stays intact while it is copied.
  if (lines_.empty()) StartLine();
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    // The run of bytes that stays in the open line, then what ends it.
    size_t j = i;
    bool line_break = false;
    bool line_full = false;
    const size_t room = kConsoleLineWidth - open_characters_;
    const size_t span = std::min(room, n - i);
    const void* newline = std::memchr(text.data() + i, '\n', span);
    const size_t before_newline =
        newline ? static_cast<const char*>(newline) - (text.data() + i) : span;
    if (open_continuations_ == 0 && IsAscii(text.substr(i, before_newline))) {
      // Most output: one byte a character, the line's end found at once.
      j = i + before_newline;
      open_characters_ += before_newline;
      line_break = newline != nullptr;
      line_full = !line_break && open_characters_ == kConsoleLineWidth;
    } else {
      while (j < n) {
        const unsigned char byte = bytes[j];
        if (byte == '\n') {
          line_break = true;
          break;
        }
        if (open_continuations_ > 0 && IsContinuation(byte)) {
          --open_continuations_;
        } else {
          if (open_characters_ == kConsoleLineWidth) {  // its last character was cut short
            line_full = true;
            break;
          }
          open_continuations_ = ConsoleContinuations(byte);
          ++open_characters_;
        }
        ++j;
        if (open_characters_ == kConsoleLineWidth && open_continuations_ == 0) {
          line_full = true;
          break;
        }
      }
    }
    const size_t take = j - i;
    std::memcpy(blocks_.back().get() + block_used_, text.data() + i, take);
    block_used_ += take;
    lines_.back() += take;
    i = j;
    if (line_break) ++i;  // the line break itself is not stored
    if (line_break || line_full) {
      StartLine();
      ++scroll_position_;
    }
  }
}

void ConsoleLog::AppendLine(std::string_view text) {
  AppendText(text);
  AppendText("\n");
}

std::string_view ConsoleLog::Line(size_t index) const {
  const uint64_t entry = lines_[index];
  const size_t length = static_cast<size_t>(entry & ((uint64_t{1} << kLengthBits) - 1));
  const uint64_t start = entry >> kLengthBits;
  const char* block = blocks_[static_cast<size_t>(start / kBlockSize)].get();
  return std::string_view(block + start % kBlockSize, length);
}

void ConsoleLog::ScrollToEnd() {
  const size_t n = lines_.size();
  // Below twelve lines every line raised the position; from then on it stays twelve back.
  scroll_position_ = static_cast<int>(n > kConsoleRows ? n - kConsoleRows : (n > 0 ? n - 1 : 0));
}

ConsoleDrawPlan ConsoleLog::PlanRedraw() {
  const size_t n = lines_.size();
  if (n == kConsoleRows) scroll_position_ = 1;
  ConsoleDrawPlan plan;
  if (n <= kConsoleRows) {
    plan.row_count = n;
    return plan;
  }
  // The bar holds positions 0 .. N - 12 only. The position it is told is taken as it will
  // clamp it, here and now: a redraw may run where the bar's scroll event is discarded (inside
  // a tool run's event pump), and the picture must not wait for that event.
  const int last_view = static_cast<int>(n - kConsoleRows);
  scroll_position_ = std::clamp(scroll_position_, 0, last_view);
  plan.scroll_max = last_view + 1;
  plan.scroll_position = scroll_position_;
  plan.first_line = static_cast<size_t>(scroll_position_);
  plan.row_count = kConsoleRows;
  return plan;
}

}  // namespace vorlax
