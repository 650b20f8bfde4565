// SPDX-License-Identifier: GPL-2.0-or-later
// File helpers shared by every test program: reading a whole file back as it is on disk.
#pragma once
#include <fstream>
#include <iterator>
#include <string>

namespace test_support {

// The file's bytes, "" when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace test_support
