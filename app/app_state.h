// The process-wide values of the program: the settings read at start, the device list, the
// tool directory and the HEX view counter.
#pragma once
#include <string>

#include "app/device_entry.h"
#include "app/settings_values.h"
#include "app/text.h"

namespace vorlax {

struct AppState {
  Settings settings;
  DeviceList devices;
  HeldText tool_directory = ".";
  int hex_view_counter = 0;
};

AppState& App();

}  // namespace vorlax
