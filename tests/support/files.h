// SPDX-License-Identifier: GPL-2.0-or-later
// File helpers shared by every test program: reading a whole file back as it is on disk.
#pragma once
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

namespace test_support {

// The file's bytes; "" when it cannot be read (a /proc file of a process that ended while it was
// read fails with ESRCH, which the stream throws as an exception).
inline std::string ReadFile(const std::string& path) {
  try {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::exception&) {
    return std::string();
  }
}

}  // namespace test_support
