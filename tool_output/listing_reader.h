// SPDX-License-Identifier: GPL-2.0-or-later
// The rules of the database synchronisation for the lines of "vorlax --list": which are shown,
// which become devices, and whether the listing may replace the device list.
#pragma once
#include <string>
#include <string_view>

#include "base/device_entry.h"

namespace vorlax {

class ListingReader {
 public:
  // Takes the next output line; true when it is to be shown in the console. A line holding
  // "Database" opens the listing, and the line after it is taken in its place without being
  // shown; once the listing is open, device lines become devices.
  bool TakeLine(std::string_view line);

  bool HeaderSeen() const { return header_seen_; }
  const DeviceList& Devices() const { return devices_; }

 private:
  bool header_seen_ = false;
  bool take_in_place_ = false;
  DeviceList devices_;
};

// Why the listing must not replace the device list, as the console line that says so; "" when
// it replaces it: the header was seen, a device followed, and the run was not cut short.
std::string KeptDatabaseLine(const ListingReader& listing, bool cut_short);

}  // namespace vorlax
