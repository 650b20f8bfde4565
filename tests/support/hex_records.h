// SPDX-License-Identifier: GPL-2.0-or-later
// Big HEX files for the tests and benchmarks: numbered records of 44 bytes each, so that a
// piece shown out of place or twice does not look like its neighbour, each with its checksum.
#pragma once
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace test_support {

// Whole records ("...\n") up to `bytes` bytes in all.
inline std::string NumberedHexRecords(size_t bytes) {
  std::string text;
  text.reserve(bytes);
  char record[64];
  for (unsigned i = 0; text.size() + 44 <= bytes; ++i) {
    std::snprintf(record, sizeof record, ":10%04X00%08X%08X%08X%08X", i & 0xFFFF, i, ~i, i * 7,
                  i ^ 0x5A5A5A5A);
    unsigned sum = 0;
    for (int digit = 1; digit < 41; digit += 2) {
      const char pair[3] = {record[digit], record[digit + 1], 0};
      sum += static_cast<unsigned>(std::strtoul(pair, nullptr, 16));
    }
    std::snprintf(record + 41, sizeof record - 41, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
    text += record;
  }
  return text;
}

}  // namespace test_support
