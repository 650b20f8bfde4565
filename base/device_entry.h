// SPDX-License-Identifier: GPL-2.0-or-later
// One device type of the device database, and the ordered list of them.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vorlax {

struct DeviceEntry {
  DeviceEntry() = default;
  DeviceEntry(std::string name_text, int32_t pin_count, std::string family_text)
      : name(std::move(name_text)), pins(pin_count), family(std::move(family_text)) {}

  std::string name;    // as the tool lists it, e.g. "PIC16F628A"
  int32_t pins = 0;    // pin count of the package; 0 when unknown
  std::string family;  // e.g. "PIC16", "PIC18FxxKxx"; may be empty
  bool operator==(const DeviceEntry& other) const {
    return name == other.name && pins == other.pins && family == other.family;
  }
  bool operator!=(const DeviceEntry& other) const { return !(*this == other); }
};

// In reading order; never sorted, duplicates kept, new entries only appended.
using DeviceList = std::vector<DeviceEntry>;

}  // namespace vorlax
