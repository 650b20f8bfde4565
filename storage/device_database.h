// Loading and saving of the device database (picDB.ini): one group per family, one key per
// device whose value is the pin count.
#pragma once
#include <string>

#include "storage/device_entry.h"

namespace vorlax {

// Appends every key of every group whose name begins with "PIC" or "dsP" (case matters), in
// file order. A missing or unreadable file adds nothing.
void LoadDeviceDatabase(DeviceList& list, const std::string& path = "picDB.ini");

// Replaces the file by the list: a group is selected whenever the family changes from one
// entry to the next, so entries of a family that recurs land in its first group.
void SaveDeviceDatabase(const DeviceList& list, const std::string& path = "picDB.ini");

}  // namespace vorlax
