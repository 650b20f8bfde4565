// SPDX-License-Identifier: GPL-2.0-or-later
// The console log: appending text with wrapping at 80 characters, and the redraw plan that
// chooses the twelve lines to show and the scroll bar's range.
#include "views/console_log.h"

#include <algorithm>
#include <cstring>

namespace vorlax {

void ConsoleLog::StartLine() {
  if (blocks_.empty() || kBlockSize - block_used_ < kConsoleLineWidth) {
    // Not value-initialised: pages are only touched as text is written into them.
    blocks_.push_back(std::unique_ptr<char[]>(new char[kBlockSize]));
    block_used_ = 0;
  }
  const uint64_t start = static_cast<uint64_t>(blocks_.size() - 1) * kBlockSize + block_used_;
  lines_.push_back(start << kLengthBits);
}

void ConsoleLog::AppendText(std::string_view text) {
  // Text is only ever written past the end of the used part of the last block, so even a view
  // into this log's own lines stays intact while it is copied.
  if (lines_.empty()) StartLine();
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    uint64_t& open = lines_.back();
    const size_t length = static_cast<size_t>(open & ((uint64_t{1} << kLengthBits) - 1));
    // The open line is always shorter than 80: it is ended as soon as it reaches 80.
    const size_t room = kConsoleLineWidth - length;
    const size_t span = std::min(room, n - i);
    const char* segment = text.data() + i;
    const void* newline = std::memchr(segment, '\n', span);
    const size_t take = newline ? static_cast<const char*>(newline) - segment : span;
    std::memcpy(blocks_.back().get() + block_used_, segment, take);
    block_used_ += take;
    open += take;
    i += take;
    if (newline) ++i;  // the line break itself is not stored
    if (newline || length + take == kConsoleLineWidth) {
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
