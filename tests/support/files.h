// SPDX-License-Identifier: GPL-2.0-or-later
// File helpers shared by every test program: reading a whole file back as it is on disk, and
// the real path of a file.
#pragma once
#include <stdlib.h>

#include <fstream>
#include <ios>
#include <iterator>
#include <string>

namespace test_support {

// The file's bytes, "" when it cannot be read. Also when a read fails after the open: the
// /proc file of a process that ends meanwhile (ESRCH), which std::filebuf throws for.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  try {
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    return "";
  }
}

// The absolute path of `path` with every link resolved, "" when it does not exist.
inline std::string RealPath(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  std::string result = resolved ? resolved : "";
  free(resolved);
  return result;
}

}  // namespace test_support
