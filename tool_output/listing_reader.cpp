// SPDX-License-Identifier: GPL-2.0-or-later
// The synchronisation's line rules and its replacement rule.
#include "tool_output/listing_reader.h"

#include "tool_output/device_listing.h"

namespace vorlax {

bool ListingReader::TakeLine(std::string_view line_view) {
  std::string line(line_view);
  bool shown = true;
  if (take_in_place_) {
    take_in_place_ = false;
    shown = false;
  } else if (line.find("Database") != std::string::npos) {
    // The header itself is never a device: the next line takes its place.
    header_seen_ = true;
    take_in_place_ = true;
    return true;
  }
  if (header_seen_ && IsDeviceLine(line)) devices_.push_back(DeviceFromListingLine(line));
  return shown;
}

std::string KeptDatabaseLine(const ListingReader& listing, bool cut_short) {
  const char* const kKept = "The device database was kept: ";
  if (cut_short) return std::string(kKept) + "the listing was cut short.";
  if (!listing.HeaderSeen()) return std::string(kKept) + "vorlax printed no \"Database\" listing.";
  if (listing.Devices().empty()) return std::string(kKept) + "the listing named no device.";
  return "";
}

}  // namespace vorlax
