// Text files to lines, with LF, CR, CR LF and NUL as terminators, and the text view's
// line-appending rule.
#include "views/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "storage/bounded_read.h"
#include "storage/unique_fd.h"

namespace vorlax {

// Turns a file's bytes into lines and lines into the text a view gains. ReadTextFileLines checks
// and reads a bounded part of the file, splits it here, then shortens long lines and adds a notice
// if the file went on. ViewTextToAppend works on lines alone and touches no file.
std::vector<std::string> SplitTextLines(const std::string& content) {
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
    // CR LF is skipped as a pair: "a\r\n\nb" gives "a", "" and "b", not a second empty line.
    i += (c == '\r' && i + 1 < n && content[i + 1] == '\n') ? 2 : 1;
    start = i;
  }
  if (start < n) lines.emplace_back(content, start, n - start);
  return lines;
}

ReadResult ReadTextFileLines(const std::string& path, std::vector<std::string>& lines,
                             std::string& error) {
  lines.clear();
  error.clear();
  // Only a regular file is opened: a FIFO would block the open, a device could feed without end.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    // Saved at once, since later calls may change errno.
    const int cause = errno;
    if (cause == ENOENT || cause == ENOTDIR) return ReadResult::kMissing;
    error = std::strerror(cause);
    return ReadResult::kUnreadable;
  }
  if (!S_ISREG(info.st_mode)) {
    error = "not a regular file";
    return ReadResult::kUnreadable;
  }
  // O_NONBLOCK keeps the open from waiting should the path have become a FIFO since the stat.
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.valid()) {
    const int cause = errno;
    if (cause == ENOENT) return ReadResult::kMissing;
    error = std::strerror(cause);
    return ReadResult::kUnreadable;
  }
  // Checks the opened descriptor itself, as the path may name something else by now.
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "not a regular file";
    return ReadResult::kUnreadable;
  }
  std::string content;
  bool complete = false;
  if (!ReadUpTo(file.get(), kTextReadLimit, content, complete)) {
    error = std::strerror(errno);
    return ReadResult::kUnreadable;
  }
  const bool more = !complete;
  if (more) {
    // Whole lines only: the cut falls after the last line end within the bound.
    const size_t last_end = content.find_last_of(std::string_view("\n\r\0", 3));
    // Without any line end the partial line stays and is left to the length limit below.
    if (last_end != std::string::npos) content.resize(last_end + 1);
  }
  lines = SplitTextLines(content);
  for (std::string& line : lines) {
    if (line.size() > kTextLineLimit) {
      line.resize(kTextLineLimit);
      line += kCutLineMark;
    }
  }
  // Added after the shortening loop, so the notice itself is never cut.
  if (more) lines.push_back(TruncationNotice());
  return ReadResult::kRead;
}

std::string TruncationNotice() {
  return "[The rest of the file is not shown: only its first " +
         std::to_string(kTextReadLimit >> 20) + " MiB are read.]";
}

std::string ViewTextToAppend(bool view_holds_text, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (view_holds_text) text += '\n';
    text += line;
    // Once true it stays true: "", "a", "", "b" on an empty view add "a\n\nb", the first empty
    // line leaving no trace.
    view_holds_text = view_holds_text || !line.empty();
  }
  return text;
}

}  // namespace vorlax
