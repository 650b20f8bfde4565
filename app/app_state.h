// The process-wide values of the program: the settings read at start, the device list, the
// tool directory, the HEX view counter and the folder of the installed simulator.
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
  // Named in the console when the start-up probe finds no tool; "" when none is installed.
  std::string simulator_folder;
};

AppState& App();

}  // namespace vorlax
