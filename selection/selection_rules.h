// SPDX-License-Identifier: GPL-2.0-or-later
// The display-free rules of device selection: which items the family and type boxes list,
// and which socket a type proposes.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "base/device_entry.h"

namespace vorlax {

// The family box's items: each family once, in the order of its first device (a family whose
// devices are not adjacent is still listed once). Devices without a family ahead of every
// family add no item; an empty family after a non-empty one adds one empty item. Nothing is
// sorted.
std::vector<std::string> FamilyItems(const DeviceList& devices);

// The type box's items: the names of the devices of `family` (exact match) in list order,
// duplicates included; every device when `family` is "".
std::vector<std::string> TypeItems(const DeviceList& devices, const std::string& family);

// The socket text proposed for the device named `type`; the last entry of that exact name
// decides. A pin count below 8 or above 40 gives "ICSP", any other the count and " Pin"
// ("28 Pin"; "20 Pin" is no socket item and so selects nothing). nullopt when no entry has
// that name: the socket is then left as it is.
std::optional<std::string> SocketTextForType(const DeviceList& devices, const std::string& type);

}  // namespace vorlax
