// SPDX-License-Identifier: GPL-2.0-or-later
// The HEX-file view of a chip's memory: which HEX byte goes to which cell of which region, and
// back; comparison and the protection bits.
#include "device_memory.h"

#include <cstdio>

namespace vorlax_sim {
namespace {

// The digit count is a minimum width, so a larger value still prints in full; the buffer has room
// for the prefix and the eight digits of a 32-bit value.
std::string HexText(uint32_t value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%0*X", digits, value);
  return buffer;
}

}  // namespace

// One inner vector per region, in RegionsOf order; the functions below rely on it when they pair
// memory[r] with regions[r].
DeviceMemory ErasedMemory(const DeviceInfo& device) {
  DeviceMemory memory;
  for (const MemoryRegion& region : RegionsOf(device))
    memory.emplace_back(region.cells, region.Erased());
  return memory;
}

bool MemoryFromHex(const DeviceInfo& device, const std::vector<HexRecord>& records,
                   DeviceMemory& memory, std::string& error) {
  const std::vector<MemoryRegion> regions = RegionsOf(device);
  // Bytes that no record covers keep the erased value, and a later record overwrites an earlier
  // one. After an error return, memory still holds the bytes placed before the bad address.
  memory = ErasedMemory(device);
  for (const HexRecord& record : records) {
    for (size_t i = 0; i < record.data.size(); ++i) {
      uint32_t address = record.address + static_cast<uint32_t>(i);
      size_t r = 0;
      // The lower bound is tested first because the subtraction is unsigned and would wrap for an
      // address below hex_start.
      while (r < regions.size() &&
             !(address >= regions[r].hex_start &&
               address - regions[r].hex_start < regions[r].cells * regions[r].bytes_per_cell))
        ++r;
      if (r == regions.size()) {
        error = "HEX record at line " + std::to_string(record.line) + ": address " +
                HexText(address, 6) + " lies outside the memory of " + device.name;
        return false;
      }
      const MemoryRegion& region = regions[r];
      // For a 24-bit word in four HEX bytes, offset 6 gives cell 1 and shift 16; offset 7 gives
      // shift 24 and is skipped.
      uint32_t offset = address - region.hex_start;
      uint32_t cell = offset / region.bytes_per_cell;
      uint32_t shift = 8 * (offset % region.bytes_per_cell);
      // Bytes above the implemented width (the high byte of an EEPROM cell, the phantom byte of
      // a 24-bit word) carry nothing.
      if (shift >= region.width_bits) continue;
      uint32_t& value = memory[r][cell];
      // Just this byte's bits are replaced: a cell at 0x3FFF that receives 0x34 and then 0x12
      // becomes 0x3F34 and then 0x1234.
      value = ((value & ~(0xFFu << shift)) | (static_cast<uint32_t>(record.data[i]) << shift)) &
              region.Erased();
    }
  }
  return true;
}

HexImage MemoryToHex(const DeviceInfo& device, const DeviceMemory& memory) {
  const std::vector<MemoryRegion> regions = RegionsOf(device);
  HexImage image;
  for (size_t r = 0; r < regions.size() && r < memory.size(); ++r) {
    const MemoryRegion& region = regions[r];
    for (uint32_t cell = 0; cell < memory[r].size(); ++cell)
      for (uint32_t k = 0; k < region.bytes_per_cell; ++k) {
        uint32_t shift = 8 * k;
        // Low byte first, with 0 above the width: a 24-bit cell 0x123456 becomes 56 34 12 00.
        uint8_t byte = shift < region.width_bits ? (memory[r][cell] >> shift) & 0xFF : 0;
        image[region.hex_start + cell * region.bytes_per_cell + k] = byte;
      }
  }
  return image;
}

std::vector<CellDifference> CompareMemory(const DeviceMemory& device_memory,
                                          const DeviceMemory& file_memory) {
  std::vector<CellDifference> differences;
  // Only the overlap of the two images is compared, so a surplus region or cell yields no
  // difference.
  for (size_t r = 0; r < device_memory.size() && r < file_memory.size(); ++r)
    for (uint32_t cell = 0; cell < device_memory[r].size() && cell < file_memory[r].size(); ++cell)
      if (device_memory[r][cell] != file_memory[r][cell])
        differences.push_back({r, cell, device_memory[r][cell], file_memory[r][cell]});
  return differences;
}

std::vector<uint32_t> UnerasedCells(const DeviceInfo& device, const DeviceMemory& memory) {
  const std::vector<MemoryRegion> regions = RegionsOf(device);
  std::vector<uint32_t> counts(regions.size(), 0);
  for (size_t r = 0; r < regions.size() && r < memory.size(); ++r)
    for (uint32_t value : memory[r])
      if (value != regions[r].Erased()) ++counts[r];
  return counts;
}

bool ProtectionBitsActive(const DeviceInfo& device, const DeviceMemory& memory) {
  ProtectionBits bits = ProtectionOf(device);
  if (bits.region >= memory.size() || bits.cell >= memory[bits.region].size()) return false;
  // A single cleared bit under the mask is enough: with mask 0x3030, the word 0x3FCF leaves 0x3000
  // and counts as protected.
  return (memory[bits.region][bits.cell] & bits.mask) != bits.mask;
}

DeviceMemory ProtectedReadout(const DeviceInfo& device, const DeviceMemory& memory) {
  const std::vector<MemoryRegion> regions = RegionsOf(device);
  // A copy is blanked, so the caller's cells stay intact. Where the configuration lies inside
  // program memory, it reads as zero too.
  DeviceMemory readout = memory;
  for (size_t r = 0; r < regions.size() && r < readout.size(); ++r)
    if (regions[r].name == "program" || regions[r].name == "eeprom")
      for (uint32_t& value : readout[r]) value = 0;
  return readout;
}

std::string CellText(const DeviceInfo& device, size_t region, uint32_t cell) {
  const std::vector<MemoryRegion> regions = RegionsOf(device);
  if (region >= regions.size()) return "?";
  const MemoryRegion& r = regions[region];
  return r.name + " " + HexText(cell, 4) + " (HEX " +
         HexText(r.hex_start + cell * r.bytes_per_cell, 6) + ")";
}

}  // namespace vorlax_sim
