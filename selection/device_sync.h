// SPDX-License-Identifier: GPL-2.0-or-later
// Rebuilding the device list from the tool's own device listing ("--list").
#pragma once
#include <string>

#include "base/device_entry.h"

namespace vorlax {

class Window;
struct AppState;

// Replaces the device list by the devices the tool lists, echoing the listing in the console.
// A listing without its header or without devices, one cut short by a termination request, or
// one from a tool that ended by a signal (a crash, a kill) leaves the list as it was and says so
// in the console; then the result is false. A list replaced is summed up in one console line
// (SyncSummaryLine).
bool SyncDeviceDatabase(Window& window, AppState& state);

// The line that ends a sync that replaced the list: how many devices in how many families (as
// the family list names them) it took.
std::string SyncSummaryLine(const DeviceList& devices);

}  // namespace vorlax
