// SPDX-License-Identifier: GPL-2.0-or-later
// Rebuilding the device list from the tool's own device listing ("--list").
#pragma once

namespace vorlax {

class Window;
struct AppState;

// Replaces the device list by the devices the tool lists, echoing the listing in the console.
// A listing without its header or without devices, one cut short by a termination request, or
// one from a tool that ended by a signal (a crash, a kill) leaves the list as it was and says so
// in the console; then the result is false.
bool SyncDeviceDatabase(Window& window, AppState& state);

}  // namespace vorlax
