// Text files to lines, with LF, CR, CR LF and NUL as terminators, and the text view's
// line-appending rule.
#include "views/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "storage/unique_fd.h"

namespace vorlax {
namespace {

// Reads at most `limit` bytes of `fd` into `content`; on failure returns the errno value,
// else 0. `more` tells whether the file goes on beyond them.
int ReadUpTo(int fd, size_t limit, std::string& content, bool& more) {
  more = false;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size > 0) {
    content.reserve(std::min(static_cast<size_t>(info.st_size), limit));
  }
  char buffer[64 * 1024];
  while (content.size() < limit) {
    const ssize_t got =
        ::read(fd, buffer, std::min(sizeof buffer, limit - content.size()));
    if (got > 0) {
      content.append(buffer, static_cast<size_t>(got));
    } else if (got == 0) {
      return 0;
    } else if (errno != EINTR) {
      return errno;
    }
  }
  char probe;
  ssize_t got;
  do got = ::read(fd, &probe, 1);
  while (got < 0 && errno == EINTR);
  more = got > 0;
  return 0;
}

}  // namespace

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
    const int cause = errno;
    if (cause == ENOENT || cause == ENOTDIR) return ReadResult::kMissing;
    error = std::strerror(cause);
    return ReadResult::kUnreadable;
  }
  if (!S_ISREG(info.st_mode)) {
    error = "not a regular file";
    return ReadResult::kUnreadable;
  }
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.valid()) {
    const int cause = errno;
    if (cause == ENOENT) return ReadResult::kMissing;
    error = std::strerror(cause);
    return ReadResult::kUnreadable;
  }
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "not a regular file";
    return ReadResult::kUnreadable;
  }
  std::string content;
  bool more = false;
  if (const int cause = ReadUpTo(file.get(), kTextReadLimit, content, more)) {
    error = std::strerror(cause);
    return ReadResult::kUnreadable;
  }
  if (more) {
    // Whole lines only: the cut falls after the last line end within the bound.
    const size_t last_end = content.find_last_of(std::string_view("\n\r\0", 3));
    if (last_end != std::string::npos) content.resize(last_end + 1);
  }
  lines = SplitTextLines(content);
  for (std::string& line : lines) {
    if (line.size() > kTextLineLimit) {
      line.resize(kTextLineLimit);
      line += " [...]";
    }
  }
  if (more) lines.push_back(TruncationNotice());
  return ReadResult::kRead;
}

std::string TruncationNotice() {
  return "[The rest of the file is not shown: only its first " +
         std::to_string(kTextReadLimit >> 20) + " MiB are read.]";
}

void AppendViewLine(std::string& view_text, const std::string& line) {
  if (!view_text.empty()) view_text += '\n';
  view_text += line;
}

std::string ViewTextFromLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) AppendViewLine(text, line);
  return text;
}

}  // namespace vorlax
