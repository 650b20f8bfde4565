// Family and type lists from the device database, the socket proposed by a type's pin count,
// the family switch table and the socket argument.
#include "selection/selection_rules.h"

#include <utility>

namespace vorlax {

std::vector<std::string> FamilyItems(const DeviceList& devices) {
  std::vector<std::string> items;
  const std::string* previous = nullptr;  // nullptr stands for the initial ""
  for (const DeviceEntry& entry : devices) {
    const bool same = previous ? entry.family == *previous : entry.family.empty();
    if (same) continue;
    items.push_back(entry.family);
    previous = &entry.family;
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

std::string FamilyFlag(const std::string& family_text) {
  static const std::pair<const char*, const char*> kSwitches[] = {
      {"PIC10", "-F10"},        {"PIC12", "-F10"},          {"PIC16", "-F16"},
      {"PIC16L", "-F16"},       {"PIC18", "-F18"},          {"PIC18FxxKxx", "-F18K"},
      {"PIC18LFxxKxx", "-F18J"}, {"PIC24", "-F24"},         {"dsPIC30", "-F30"},
      {"dsPIC33", "-F33"},
  };
  for (const auto& [family, flag] : kSwitches) {
    if (family_text == family) return flag;
  }
  return "";
}

std::string SocketArgument(const std::string& socket_text) {
  return "--SOCKET " + socket_text.substr(0, socket_text.find(' '));
}

}  // namespace vorlax
