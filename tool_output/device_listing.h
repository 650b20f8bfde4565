// SPDX-License-Identifier: GPL-2.0-or-later
// Rules for the device listing that "vorlax --list" prints: which lines are device lines, and
// the name, family and pin count taken from one.
#pragma once
#include <cstddef>
#include <string>

#include "base/device_entry.h"

namespace vorlax {

// The longest line of the tool's listing or detection that is kept: room for a device name of
// the database's bound (kMaxDeviceName) and what surrounds it. The reading cuts a longer line
// there and marks it; such a line is shown, but is no device.
constexpr size_t kMaxToolLine = 1024;

// Whether a line, as the reading with the bound kMaxToolLine hands it over, was cut.
bool IsCutLine(const std::string& line);

// Beginning with "PIC" or "dsPIC" (case matters), not cut, and its name (see
// DeviceFromListingLine) no longer than kMaxDeviceName: a longer name is none.
bool IsDeviceLine(const std::string& line);

// The family of a device line: "PIC18FxxKxx" or "PIC18LFxxKxx" for K parts, "PIC16L" for
// PIC16LF parts, otherwise the text before the first "F". A line without "F" that begins with
// "PIC" or "dsPIC" gets that prefix and the digits after it ("PIC12C508" gives "PIC12"); any
// other gives "". Every test looks at the whole line, not only the name. Autodetection uses the
// same rule on a detected device name.
std::string ListingFamily(const std::string& line);

// Name = text before the first space (tabs do not separate); pins = the number in the last
// three characters; family by ListingFamily.
DeviceEntry DeviceFromListingLine(const std::string& line);

}  // namespace vorlax
