// SPDX-License-Identifier: GPL-2.0-or-later
// Bounded reading with pread, so that a file open for writing keeps its offset.
#include "storage/bounded_read.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vorlax {

bool ReadUpTo(int fd, size_t limit, std::string& out, bool& complete) {
  out.clear();
  complete = false;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0)
    out.reserve(std::min(static_cast<size_t>(st.st_size), limit) + 1);
  char buffer[65536];
  // One byte beyond the bound tells whether the file goes on.
  while (out.size() <= limit) {
    const size_t wanted = std::min(sizeof buffer, limit + 1 - out.size());
    const ssize_t n = ::pread(fd, buffer, wanted, static_cast<off_t>(out.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      complete = true;
      return true;
    }
    out.append(buffer, static_cast<size_t>(n));
  }
  out.resize(limit);
  return true;
}

}  // namespace vorlax
