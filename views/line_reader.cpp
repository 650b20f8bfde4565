// Text files to lines, with LF, CR, CR LF and NUL as terminators, and the text view's
// line-appending rule.
#include "views/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vorlax {
namespace {

// Owns a file descriptor for the length of one read.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads everything from `fd` into `content`; on failure returns the errno value, else 0.
int ReadAll(int fd, std::string& content) {
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    content.reserve(static_cast<size_t>(info.st_size));
  }
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      content.append(buffer, static_cast<size_t>(got));
    } else if (got == 0) {
      return 0;
    } else if (errno != EINTR) {
      return errno;
    }
  }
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
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) {
    const int cause = errno;
    if (cause == ENOENT || cause == ENOTDIR) return ReadResult::kMissing;
    error = std::strerror(cause);
    return ReadResult::kUnreadable;
  }
  std::string content;
  if (const int cause = ReadAll(file.get(), content)) {
    error = std::strerror(cause);  // a directory opens but cannot be read
    return ReadResult::kUnreadable;
  }
  lines = SplitTextLines(content);
  return ReadResult::kRead;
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
