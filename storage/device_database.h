// Loading and saving of the device database (picDB.ini): one group per family, one key per
// device whose value is the pin count.
#pragma once
#include <cstddef>
#include <string>

#include "app/device_entry.h"

namespace vorlax {

// Appends every key of every group whose name begins with "PIC" or "dsP" (case matters), in
// file order. A missing or unreadable file adds nothing. Keys longer than kMaxDeviceName bytes
// are no device names and are left out.
constexpr size_t kMaxDeviceName = 255;
// Returns false when the file was larger than the INI read bound and only its first part was
// loaded: such a file must not be replaced by that part.
bool LoadDeviceDatabase(DeviceList& list, const std::string& path = "picDB.ini");

// Replaces the file by the list: a group is selected whenever the family changes from one
// entry to the next, so entries of a family that recurs land in its first group.
// False when the file could not be written; `error` then says why.
bool SaveDeviceDatabase(const DeviceList& list, const std::string& path = "picDB.ini",
                        std::string* error = nullptr);

}  // namespace vorlax
