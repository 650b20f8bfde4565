// SPDX-License-Identifier: GPL-2.0-or-later
// The built-in database of PIC devices the simulator knows: name, pins, memory sizes, and the
// memory regions with their HEX-file layout derived from each device's core.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorlax_sim {

// Instruction-set core; it decides word width, erased values and the HEX-file layout.
enum class Core {
  Baseline12,  // 12-bit words, config word at 0xFFF, user IDs after program memory
  Midrange14,  // 14-bit words, IDs and config at word 0x2000, EEPROM at word 0x2100
  Enhanced14,  // 14-bit words, IDs and config at word 0x8000, EEPROM at word 0xF000
  Pic18,       // byte-addressed program memory, IDs 0x200000, config 0x300000, EEPROM 0xF00000
  Pic18J,      // like Pic18, but the configuration sits in the last 8 bytes of program memory
  Pic24F,      // 24-bit words, configuration in the last two program words
  Pic24K,      // 24-bit words, config registers at 0xF80000, EEPROM below 0x800000
  Dspic30,     // 24-bit words, config at 0xF80000 (7 registers), EEPROM below 0x800000
  Dspic33,     // 24-bit words, config at 0xF80000 (12 registers)
};

// Family as the command line's family switch groups devices.
enum class Family {
  Pic10,
  Pic12,
  Pic16,
  Pic16LF,
  Pic18,
  Pic18K,
  Pic18LFK,
  Pic18J,
  Pic24,
  Dspic30,
  Dspic33,
};

struct DeviceInfo {
  const char* name;
  int pins;
  Core core;
  // Program memory in the data sheet's unit: words for 12/14-bit cores, bytes for PIC18,
  // instruction words for 24-bit cores.
  uint32_t flash;
  uint32_t eeprom_bytes;
  int config_words;  // 14-bit cores: configuration words (1 or 2); otherwise unused
  uint32_t cp_mask;  // code-protection bits (active low) in the config word that holds them
};

// One memory region of a device and where it lies in a HEX file.
struct MemoryRegion {
  std::string name;             // "program", "eeprom", "config", "id"
  uint32_t hex_start = 0;       // byte address of the first cell in the HEX file
  uint32_t cells = 0;           // number of cells
  uint32_t bytes_per_cell = 1;  // HEX bytes per cell (phantom bytes included)
  uint32_t width_bits = 8;      // implemented bits per cell
  uint32_t Erased() const { return width_bits >= 32 ? 0xFFFFFFFFu : (1u << width_bits) - 1; }
};

// Where the code-protection bits live: region index, cell index and mask (active low).
struct ProtectionBits {
  size_t region = 0;
  uint32_t cell = 0;
  uint32_t mask = 0;
};

const std::vector<DeviceInfo>& AllDevices();

// Exact, case-insensitive lookup; nullptr when unknown.
const DeviceInfo* FindDevice(const std::string& name);

Family FamilyOf(const DeviceInfo& device);
const char* FamilyName(Family family);

// The family switches (-F10 ...) that name this device's family. The front end sends -F18J for
// PIC18LF..K.. parts and -F18 for PIC18F..J.. parts, so both are accepted where they apply.
std::vector<std::string> AcceptedSwitches(const DeviceInfo& device);
// Every family switch, in the order the usage lists them.
const std::vector<std::string>& FamilySwitches();
bool IsFamilySwitch(const std::string& text);

std::vector<MemoryRegion> RegionsOf(const DeviceInfo& device);
ProtectionBits ProtectionOf(const DeviceInfo& device);

// True when a --PIC value names the device: same name ignoring case, or the device's name
// without its final "A".
bool NameMatches(const DeviceInfo& device, const std::string& requested);

}  // namespace vorlax_sim
