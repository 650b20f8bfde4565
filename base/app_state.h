// SPDX-License-Identifier: GPL-2.0-or-later
// The application state: the settings read at start, the device list, the tool directory and
// the folder of the installed simulator. The toolkit layer's start-up owns the one instance
// and hands it to every handler; tests make their own.
#pragma once
#include <map>
#include <optional>
#include <string>

#include "base/device_entry.h"
#include "base/file_stamp.h"
#include "base/settings_values.h"

namespace vorlax {

struct AppState {
  Settings settings;
  DeviceList devices;
  std::string tool_directory = ".";
  // The folder last typed into the tool path entry that held no tool (and so was not taken):
  // leaving the entry again with it says nothing new.
  std::optional<std::string> refused_tool_directory;
  // Named in the console when the start-up probe finds no tool; "" when none is installed.
  std::string simulator_folder;
  // A settled change of the source file writes it to the PIC (--auto-write or AutoWrite = 1).
  bool auto_write = false;
  // The followed files (source and HEX tabs, program text) as they were when last read: a
  // change that leaves a file as it was read is none.
  std::map<std::string, FileStamp> files_read;
};

}  // namespace vorlax
