// SPDX-License-Identifier: GPL-2.0-or-later
// The listing rules of the database synchronisation: device-line test, family rules and
// the name and pin count of a device line.
#include "tool_output/device_listing.h"

#include <algorithm>

#include "storage/device_database.h"
#include "storage/read_number.h"

namespace vorlax {
namespace {

bool Contains(const std::string& line, const char* text) {
  return line.find(text) != std::string::npos;
}

}  // namespace

bool IsCutLine(const std::string& line) { return line.size() > kMaxToolLine; }

bool IsDeviceLine(const std::string& line) {
  if (line.compare(0, 3, "PIC") != 0 && line.compare(0, 5, "dsPIC") != 0) return false;
  return !IsCutLine(line) && std::min(line.find(' '), line.size()) <= kMaxDeviceName;
}

std::string ListingFamily(const std::string& line) {
  const bool has_k = Contains(line, "K");
  if (Contains(line, "PIC18F") && has_k) return "PIC18FxxKxx";
  if (Contains(line, "PIC18LF") && has_k) return "PIC18LFxxKxx";
  // The low-voltage PIC16 parts: the name that autodetection derives for them and that the
  // family switch table maps to the PIC16 switch.
  if (Contains(line, "PIC16LF")) return "PIC16L";
  const size_t f = line.find('F');
  if (f != std::string::npos) return line.substr(0, f);
  // No "F" at all (one-time-programmable parts such as PIC12C508): the name up to the end of
  // the digits after "PIC" or "dsPIC", so that the part gets a group like its siblings.
  size_t end = line.compare(0, 5, "dsPIC") == 0 ? 5 : line.compare(0, 3, "PIC") == 0 ? 3 : 0;
  if (end == 0) return "";
  while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
  return line.substr(0, end);
}

DeviceEntry DeviceFromListingLine(const std::string& line) {
  DeviceEntry entry;
  entry.name = line.substr(0, line.find(' '));
  entry.family = ListingFamily(line);
  const std::string pin_field = line.size() > 3 ? line.substr(line.size() - 3) : line;
  entry.pins = static_cast<int32_t>(static_cast<uint32_t>(ReadNumber(pin_field)));
  return entry;
}

}  // namespace vorlax
