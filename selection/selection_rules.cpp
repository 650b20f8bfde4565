// SPDX-License-Identifier: GPL-2.0-or-later
// Family and type lists from the device database and the socket proposed by a type's pin count.
#include "selection/selection_rules.h"

#include <string_view>
#include <unordered_set>

namespace vorlax {

std::vector<std::string> FamilyItems(const DeviceList& devices) {
  std::vector<std::string> items;
  std::unordered_set<std::string_view> listed;
  for (const DeviceEntry& entry : devices) {
    // Devices without a family ahead of every family add no item.
    if (entry.family.empty() && items.empty()) continue;
    if (listed.insert(entry.family).second) items.push_back(entry.family);
  }
  return items;
}

std::vector<std::string> TypeItems(const DeviceList& devices, const std::string& family) {
  const bool every = family.empty();
  size_t count = 0;
  for (const DeviceEntry& entry : devices) {
    if (every || entry.family == family) ++count;
  }
  std::vector<std::string> items;
  items.reserve(count);
  for (const DeviceEntry& entry : devices) {
    if (every || entry.family == family) items.push_back(entry.name);
  }
  return items;
}

std::optional<std::string> SocketTextForType(const DeviceList& devices, const std::string& type) {
  for (auto it = devices.rbegin(); it != devices.rend(); ++it) {
    if (it->name != type) continue;
    if (it->pins < 8 || it->pins > 40) return std::string("ICSP");
    return std::to_string(it->pins) + " Pin";
  }
  return std::nullopt;
}

}  // namespace vorlax
