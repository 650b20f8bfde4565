// SPDX-License-Identifier: GPL-2.0-or-later
// The line splitter of the tool's streams.
#include "tool/line_splitter.h"

#include <string.h>

#include <algorithm>

#include "models/line_reader.h"  // kCutLineMark

namespace vorlax {

void LineSplitter::Take(std::string_view piece, const std::function<void(std::string_view)>& line) {
  size_t start = 0;
  for (;;) {
    const void* feed = memchr(piece.data() + start, '\n', piece.size() - start);
    if (!feed) break;
    const size_t end = static_cast<size_t>(static_cast<const char*>(feed) - piece.data());
    const std::string_view text = piece.substr(start, end - start);
    if (partial_.empty() && (limit_ == 0 || text.size() <= limit_)) {
      if (line) line(text);
    } else {
      Keep(text, line);
      HandOver(line);
    }
    start = end + 1;
  }
  Keep(piece.substr(start), line);
}

void LineSplitter::Finish(const std::function<void(std::string_view)>& line) {
  if (partial_.empty()) return;
  HandOver(line);
}

namespace {

// Where a piece of at most `limit` bytes of `text` ends: before a UTF-8 sequence that the
// limit would cut, unless the piece would be empty then.
size_t PieceEnd(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text.size();
  size_t end = limit;
  for (size_t back = 0; back < 3 && end > 1; ++back) {
    if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80) break;  // a sequence starts here
    --end;
  }
  return (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80 ? limit : end;
}

}  // namespace

void LineSplitter::Keep(std::string_view text, const std::function<void(std::string_view)>& line) {
  if (limit_ == 0 || partial_.size() + text.size() <= limit_) {
    partial_.append(text);
  } else if (long_lines_ == LongLines::kCut) {
    partial_.append(text.substr(0, limit_ - partial_.size()));
    cut_ = true;
  } else {
    // Full pieces go at once; never more than a piece (and the start of a UTF-8 sequence that
    // it would cut) is kept.
    while (!text.empty() || partial_.size() > limit_) {
      const size_t room = std::min(text.size(), limit_ + 3 - partial_.size());
      partial_.append(text.substr(0, room));
      text.remove_prefix(room);
      if (partial_.size() <= limit_) break;
      const size_t end = PieceEnd(partial_, limit_);
      if (line) line(std::string_view(partial_).substr(0, end));
      partial_.erase(0, end);
    }
  }
}

void LineSplitter::HandOver(const std::function<void(std::string_view)>& line) {
  std::string complete;
  complete.swap(partial_);
  if (cut_) complete += kCutLineMark;
  cut_ = false;
  if (line) line(complete);
}

}  // namespace vorlax
