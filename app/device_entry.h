// One device type of the device database, and the ordered list of them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vorlax {

struct DeviceEntry {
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
