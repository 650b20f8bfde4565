// SPDX-License-Identifier: GPL-2.0-or-later
// Text files to lines, with LF, CR, CR LF and NUL as terminators, and the text view's
// line-appending rule, also a piece at a time.
#include "models/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "storage/bounded_read.h"
#include "storage/file_trust.h"
#include "storage/unique_fd.h"

namespace vorlax {

std::vector<std::string> SplitTextLines(std::string_view content) {
  std::vector<std::string> lines;
  const size_t n = content.size();
  size_t start = 0;
  size_t i = 0;
  while (i < n) {
    const char c = content[i];
    if (c != '\n' && c != '\r' && c != '\0') {
      ++i;
      continue;
    }
    lines.emplace_back(content, start, i - start);
    i += (c == '\r' && i + 1 < n && content[i + 1] == '\n') ? 2 : 1;
    start = i;
  }
  if (start < n) lines.emplace_back(content, start, n - start);
  return lines;
}

ReadResult ReadTextFile(const std::string& path, size_t limit, std::string& content, bool& complete,
                        std::string& error) {
  content.clear();
  error.clear();
  complete = true;
  // Only a regular file is opened (a FIFO would block the open, a device could feed without
  // end), and through no link of another user's.
  bool missing = false;
  UniqueFd file = OpenRegularFile(path, O_RDONLY, error, missing);
  if (!file.valid()) {
    if (!missing) return ReadResult::kUnreadable;
    error.clear();
    return ReadResult::kMissing;
  }
  if (!ReadUpTo(file.get(), limit, content, complete)) {
    error = std::strerror(errno);
    content.clear();
    complete = true;
    return ReadResult::kUnreadable;
  }
  if (!complete) {
    // Whole lines only: the cut falls after the last line end within the bound.
    const size_t last_end = content.find_last_of(std::string_view("\n\r\0", 3));
    if (last_end != std::string::npos) content.resize(last_end + 1);
  }
  return ReadResult::kRead;
}

void CutLongLines(std::vector<std::string>& lines) {
  for (std::string& line : lines) {
    if (line.size() > kTextLineLimit) {
      line.resize(kTextLineLimit);
      line += kCutLineMark;
    }
  }
}

std::string TruncationNotice(size_t limit) {
  return "[The rest of the file is not shown: only its first " + std::to_string(limit >> 20) +
         " MiB are read.]";
}

std::string ViewTextToAppend(bool view_holds_text, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (view_holds_text) text += '\n';
    text += line;
    view_holds_text = view_holds_text || !line.empty();
  }
  return text;
}

FileViewText::FileViewText(std::string content, bool complete, size_t limit, bool view_holds_text)
    : content_(std::move(content)),
      limit_(limit),
      holds_text_(view_holds_text),
      notice_given_(complete) {}

std::string FileViewText::Next(size_t bytes) {
  std::string text;
  const size_t size = content_.size();
  if (position_ < size) {
    // The piece ends after the first whole line end from `bytes` on: never between the CR and
    // the LF of one line end, so that the lines of the pieces are those of the whole.
    size_t end = position_ + std::max<size_t>(bytes, 1) - 1;
    for (; end < size; ++end) {
      const char c = content_[end];
      if (c == '\n' || c == '\0' || (c == '\r' && (end + 1 == size || content_[end + 1] != '\n')))
        break;
    }
    end = std::min(end + 1, size);
    std::vector<std::string> lines =
        SplitTextLines(std::string_view(content_).substr(position_, end - position_));
    CutLongLines(lines);
    text = ViewTextToAppend(holds_text_, lines);
    position_ = end;
  }
  if (position_ >= size && !notice_given_) {
    text += ViewTextToAppend(holds_text_ || !text.empty(), {TruncationNotice(limit_)});
    notice_given_ = true;
  }
  holds_text_ = holds_text_ || !text.empty();
  if (position_ >= size) std::string().swap(content_);  // the file's bytes are no longer needed
  return text;
}

}  // namespace vorlax
