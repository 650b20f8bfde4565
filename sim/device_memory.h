// SPDX-License-Identifier: GPL-2.0-or-later
// A chip's memory as cells per region: filling it from HEX records, turning it back into a
// HEX image, comparing two images, and reading the code-protection bits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device_table.h"
#include "hex_file.h"

namespace vorlax_sim {

using DeviceMemory = std::vector<std::vector<uint32_t>>;  // one cell vector per region

DeviceMemory ErasedMemory(const DeviceInfo& device);

// Fills an erased memory from HEX records. A byte that lies in no region of the device is an
// error naming the record's line and address.
bool MemoryFromHex(const DeviceInfo& device, const std::vector<HexRecord>& records,
                   DeviceMemory& memory, std::string& error);

HexImage MemoryToHex(const DeviceInfo& device, const DeviceMemory& memory);

struct CellDifference {
  size_t region = 0;
  uint32_t cell = 0;
  uint32_t device_value = 0;
  uint32_t file_value = 0;
};
std::vector<CellDifference> CompareMemory(const DeviceMemory& device_memory,
                                          const DeviceMemory& file_memory);

// Cells that differ from the erased value, per region.
std::vector<uint32_t> UnerasedCells(const DeviceInfo& device, const DeviceMemory& memory);

// True when the configuration in memory switches code protection on.
bool ProtectionBitsActive(const DeviceInfo& device, const DeviceMemory& memory);

// What a protected chip shows when read: program memory and EEPROM all zeros.
DeviceMemory ProtectedReadout(const DeviceInfo& device, const DeviceMemory& memory);

// "program 0x0012 (HEX 0x000024)": a cell's region, index and HEX byte address.
std::string CellText(const DeviceInfo& device, size_t region, uint32_t cell);

}  // namespace vorlax_sim
