// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the device database and of the memory model: coverage of the families, name
// matching, family switches, HEX layout of each core, and the code-protection bits.
#include "device_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "device_memory.h"
#include "sim_process.h"

namespace vorlax_sim {
namespace {

TEST(DeviceTable, HoldsAtLeast150UniqueDevicesInEveryFamily) {
  const std::vector<DeviceInfo>& devices = AllDevices();
  EXPECT_GE(devices.size(), 150u);
  std::set<std::string> names;
  std::map<Family, int> per_family;
  for (const DeviceInfo& device : devices) {
    // insert() reports false in second when the name is already in the set.
    EXPECT_TRUE(names.insert(device.name).second) << "duplicate " << device.name;
    EXPECT_GT(device.pins, 0) << device.name;
    EXPECT_LT(device.pins, 1000) << device.name;  // the listing has three digits for it
    EXPECT_GT(device.flash, 0u) << device.name;
    EXPECT_EQ(std::string(device.name).find(' '), std::string::npos) << device.name;
    // A family seen for the first time starts at 0, and one with no devices also reads as 0 below,
    // so it fails the minimum of 3 instead of being passed over.
    ++per_family[FamilyOf(device)];
  }
  for (Family family :
       {Family::Pic10, Family::Pic12, Family::Pic16, Family::Pic16LF, Family::Pic18, Family::Pic18K,
        Family::Pic18LFK, Family::Pic18J, Family::Pic24, Family::Dspic30, Family::Dspic33})
    EXPECT_GE(per_family[family], 3) << FamilyName(family);
}

// Near neighbours in the table show where the name decides: PIC18LF4550 counts as plain Pic18,
// while the K in PIC18LF46K22 makes it Pic18LFK. The switches are compared as vectors, so their
// order matters as well as their content.
TEST(DeviceTable, FamilyAndSwitchesFollowTheName) {
  struct Case {
    const char* name;
    Family family;
    std::vector<std::string> switches;
  } cases[] = {
      {"PIC10F200", Family::Pic10, {"-F10"}},
      {"PIC12F675", Family::Pic12, {"-F10", "-F16"}},
      {"PIC16F628A", Family::Pic16, {"-F16"}},
      {"PIC16LF1826", Family::Pic16LF, {"-F16"}},
      {"PIC18F2550", Family::Pic18, {"-F18"}},
      {"PIC18LF4550", Family::Pic18, {"-F18"}},
      {"PIC18F25K20", Family::Pic18K, {"-F18K"}},
      {"PIC18LF46K22", Family::Pic18LFK, {"-F18K", "-F18J"}},
      {"PIC18F46J50", Family::Pic18J, {"-F18", "-F18J"}},
      {"PIC24FJ64GA002", Family::Pic24, {"-F24"}},
      {"PIC24F16KA102", Family::Pic24, {"-F24"}},
      {"dsPIC30F2010", Family::Dspic30, {"-F30"}},
      {"dsPIC33FJ128GP802", Family::Dspic33, {"-F33"}},
  };
  for (const Case& c : cases) {
    const DeviceInfo* device = FindDevice(c.name);
    // Fatal, because the device is dereferenced right after.
    ASSERT_NE(device, nullptr) << c.name;
    EXPECT_EQ(FamilyOf(*device), c.family) << c.name;
    EXPECT_EQ(AcceptedSwitches(*device), c.switches) << c.name;
  }
}

// The final A is forgiven in one direction only. A PIC16F628A answers to a request for PIC16F628,
// but a PIC16F628 does not answer to PIC16F628A. A shortened name such as PIC16F62 matches neither
// way of writing it.
TEST(DeviceTable, RequestedNamesMatchIgnoringCaseAndAFinalA) {
  const DeviceInfo& a_part = *FindDevice("PIC16F628A");
  const DeviceInfo& plain = *FindDevice("PIC16F628");
  struct Case {
    const DeviceInfo* device;
    const char* requested;
    bool matches;
  } cases[] = {
      {&a_part, "PIC16F628A", true},  {&a_part, "PIC16F628", true},  {&a_part, "pic16f628a", true},
      {&a_part, "PIC16F62", false},   {&plain, "PIC16F628A", false}, {&plain, "PIC16F628", true},
      {&a_part, "PIC16F648A", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NameMatches(*c.device, c.requested), c.matches)
        << c.device->name << " vs " << c.requested;
  // Compares pointers: both spellings must lead to the same table row, not merely to equal ones.
  EXPECT_EQ(FindDevice("dspic30f2010"), FindDevice("dsPIC30F2010"));
  EXPECT_EQ(FindDevice("PIC99X1"), nullptr);
}

// Builds memory from one HEX record and returns the value of one cell.
uint32_t CellAfter(const char* device_name, uint32_t address, std::vector<uint8_t> data,
                   const std::string& region_name, uint32_t cell) {
  // The name must be in the table, since the result is dereferenced unchecked.
  const DeviceInfo& device = *FindDevice(device_name);
  DeviceMemory memory;
  std::string error;
  // The fields are the source line, used in error messages, the byte address as a HEX file gives
  // it, and the data.
  HexRecord record{1, address, data};
  EXPECT_TRUE(MemoryFromHex(device, {record}, memory, error)) << error;
  std::vector<MemoryRegion> regions = RegionsOf(device);
  // Memory and regions run in parallel, so the index of the named region also selects its cells.
  // at() throws if the cell lies outside the region.
  for (size_t r = 0; r < regions.size(); ++r)
    if (regions[r].name == region_name) return memory[r].at(cell);
  ADD_FAILURE() << device_name << " has no region " << region_name;
  return 0;
}

TEST(DeviceMemory, HexAddressesLandInTheCellsOfEachCore) {
  // Midrange: word address = byte address / 2, config word 0x2007, EEPROM 0x2100.
  EXPECT_EQ(CellAfter("PIC16F628A", 0x0002, {0x34, 0x12}, "program", 1), 0x1234u);
  // Byte 0x400E is word 0x2007, cell 7 of a region that starts at 0x2000. The word is 14 bits
  // wide, so 0xFFFF is stored as 0x3FFF.
  EXPECT_EQ(CellAfter("PIC16F628A", 0x400E, {0xFF, 0xFF}, "config", 7), 0x3FFFu);
  // The low byte comes first in the record: 0x18, 0x3F makes 0x3F18.
  EXPECT_EQ(CellAfter("PIC16F628A", 0x400E, {0x18, 0x3F}, "config", 7), 0x3F18u);
  // Byte 0x4202 is word 0x2101, the second EEPROM cell; the cell takes its value from the low
  // byte.
  EXPECT_EQ(CellAfter("PIC16F628A", 0x4202, {0x5A, 0x00}, "eeprom", 1), 0x5Au);
  // Enhanced midrange: config at word 0x8007, EEPROM at word 0xF000.
  EXPECT_EQ(CellAfter("PIC16F1827", 0x1000E, {0xA4, 0x09}, "config", 7), 0x09A4u);
  EXPECT_EQ(CellAfter("PIC16F1827", 0x1E000, {0x42, 0x00}, "eeprom", 0), 0x42u);
  // Baseline: config word at 0xFFF, user IDs right after program memory.
  EXPECT_EQ(CellAfter("PIC10F200", 0x1FFE, {0xEB, 0x0F}, "config", 0), 0xFEBu);
  // Byte 0x0200 is word 0x100, the first one after the 256 words of program memory.
  EXPECT_EQ(CellAfter("PIC10F200", 0x0200, {0x01, 0x00}, "id", 0), 0x001u);
  // PIC18: bytes; config 0x300000, EEPROM 0xF00000.
  EXPECT_EQ(CellAfter("PIC18F2550", 0x0001, {0xEF}, "program", 1), 0xEFu);
  EXPECT_EQ(CellAfter("PIC18F2550", 0x300008, {0x0E}, "config", 8), 0x0Eu);
  EXPECT_EQ(CellAfter("PIC18F2550", 0xF000FF, {0x77}, "eeprom", 255), 0x77u);
  // 24-bit cores: four HEX bytes per instruction word, the phantom byte dropped.
  EXPECT_EQ(CellAfter("dsPIC30F2010", 0x0004, {0x11, 0x22, 0x33, 0x99}, "program", 1), 0x332211u);
  // Each cell spans four HEX bytes, so an offset of 8 from 0x1F00000 is cell 2. Only the two low
  // bytes show up in the value.
  EXPECT_EQ(CellAfter("dsPIC30F2010", 0x1F00008, {0xFD, 0x87, 0, 0}, "config", 2), 0x87FDu);
  EXPECT_EQ(CellAfter("dsPIC30F2010", 0xFFF800, {0xCD, 0xAB, 0, 0}, "eeprom", 0), 0xABCDu);
}

TEST(DeviceMemory, ByteOutsideEveryRegionIsRejectedWithItsLine) {
  const DeviceInfo& device = *FindDevice("PIC16F628A");
  DeviceMemory memory;
  std::string error;
  // 2048 words end at byte 0x0FFF; 0x1000 is past the end.
  HexRecord last{3, 0x0FFE, {0xFF, 0x3F}};
  EXPECT_TRUE(MemoryFromHex(device, {last}, memory, error)) << error;
  // Starts at the same address as the record above but is one byte longer, so only its third byte,
  // at 0x1000, falls outside.
  HexRecord beyond{4, 0x0FFE, {0xFF, 0x3F, 0x00}};
  EXPECT_FALSE(MemoryFromHex(device, {beyond}, memory, error));
  EXPECT_NE(error.find("line 4"), std::string::npos) << error;
  // The message names the address of the offending byte, not the 0x0FFE where the record starts.
  EXPECT_NE(error.find("0x001000"), std::string::npos) << error;
  // 128 EEPROM cells at two HEX bytes each end at 0x42FF, so this byte at 0x4300 is the first one
  // past them.
  HexRecord eeprom_end{5, 0x4200 + 2 * 128, {0x00}};
  EXPECT_FALSE(MemoryFromHex(device, {eeprom_end}, memory, error));
}

TEST(DeviceMemory, ImageReadsBackThroughHexUnchanged) {
  for (const char* name :
       {"PIC12F675", "PIC16F1827", "PIC18F4550", "PIC24FJ64GA002", "dsPIC33FJ128GP802"}) {
    const DeviceInfo& device = *FindDevice(name);
    DeviceMemory memory = ErasedMemory(device);
    // Every 37th cell gets a scattered value and the rest stay erased. The product wraps at 32
    // bits, and the erased value serves as a mask so that the result fits the cell: cell 37 gives
    // 0xDE049695, which a 14-bit mask of 0x3FFF cuts to 0x1695.
    for (size_t r = 0; r < memory.size(); ++r)
      for (uint32_t c = 0; c < memory[r].size(); c += 37)
        memory[r][c] = (c * 2654435761u) & RegionsOf(device)[r].Erased();
    std::vector<HexRecord> records;
    std::string error;
    // Goes through the HEX text and back, so the formatter and the parser are tested along with
    // the address mapping.
    ASSERT_TRUE(ParseIntelHex(FormatIntelHex(MemoryToHex(device, memory)), records, error));
    DeviceMemory back;
    ASSERT_TRUE(MemoryFromHex(device, records, back, error)) << name << ": " << error;
    EXPECT_TRUE(CompareMemory(memory, back).empty()) << name;
  }
}

// A cleared bit means protected. For PIC16F628A, 0x3F18 has bit 13 set and is open, while 0x1F18
// has it cleared and is protected; for PIC18F2550 the change from 0x0F to 0x0E clears bit 0.
TEST(DeviceMemory, ProtectionBitsAreActiveLow) {
  struct Case {
    const char* device;
    // A byte address as in a HEX file, so the midrange config word 0x2007 appears as 0x400E.
    uint32_t address;
    std::vector<uint8_t> data;
    bool protected_after;
  } cases[] = {
      {"PIC16F628A", 0x400E, {0x18, 0x3F}, false},
      {"PIC16F628A", 0x400E, {0x18, 0x1F}, true},   // CP, bit 13, cleared
      {"PIC12F675", 0x400E, {0x7F, 0x3F}, true},    // CP, bit 7
      {"PIC16F1827", 0x1000E, {0x7F, 0x3F}, true},  // CP in CONFIG1, bit 7
      {"PIC18F2550", 0x300008, {0x0F}, false},
      {"PIC18F2550", 0x300008, {0x0E}, true},                 // CONFIG5L, CP0
      {"PIC18F46J50", 0xFFF9, {0xFB}, true},                  // CONFIG1H in the flash, CP0
      {"dsPIC30F2010", 0x1F00014, {0xFD, 0xFF, 0, 0}, true},  // FGS, GCP
  };
  for (const Case& c : cases) {
    const DeviceInfo& device = *FindDevice(c.device);
    DeviceMemory memory;
    std::string error;
    // The image holds nothing but this one record, so the outcome hangs on the configuration bytes
    // it carries.
    HexRecord record{1, c.address, c.data};
    ASSERT_TRUE(MemoryFromHex(device, {record}, memory, error)) << error;
    EXPECT_EQ(ProtectionBitsActive(device, memory), c.protected_after) << c.device;
  }
  // An erased chip has its protection bits set, and so must count as unprotected.
  EXPECT_FALSE(
      ProtectionBitsActive(*FindDevice("PIC16F628A"), ErasedMemory(*FindDevice("PIC16F628A"))));
}

}  // namespace
}  // namespace vorlax_sim
