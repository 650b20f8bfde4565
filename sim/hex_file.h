// SPDX-License-Identifier: GPL-2.0-or-later
// Intel HEX reading and writing: records 00, 01, 02, 04 (03 and 05 are accepted and ignored),
// checksums checked, byte addresses resolved to absolute 32-bit addresses.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vorlax_sim {

// One data record with its absolute start address and the line it came from.
struct HexRecord {
  int line = 0;
  uint32_t address = 0;
  std::vector<uint8_t> data;
};

// Sparse byte image: absolute byte address -> byte value.
using HexImage = std::map<uint32_t, uint8_t>;

// Parses the text of an Intel HEX file. On failure returns false and sets error to a message
// that names the line ("line 3: bad checksum").
bool ParseIntelHex(const std::string& text, std::vector<HexRecord>& records, std::string& error);

// Reads and parses a file; a missing or unreadable file is an error too.
bool ReadIntelHexFile(const std::string& path, std::vector<HexRecord>& records, std::string& error);

// Flattens records into one image; a later record overrides an earlier one at the same address.
HexImage FlattenRecords(const std::vector<HexRecord>& records);

// Writes an image as Intel HEX text: 16 data bytes per record at most, records never cross a
// 16-byte boundary, type 04 records whenever the upper 16 address bits change, type 01 at the end.
std::string FormatIntelHex(const HexImage& image);

}  // namespace vorlax_sim
