// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up once the toolkit runs, and the termination signals as close requests.
#pragma once
#include "base/app_state.h"

namespace vorlax::gui {

// The program's files, in the working directory.
inline constexpr const char* kSettingsFile = "vorlaxGUI.ini";
inline constexpr const char* kDeviceDatabaseFile = "picDB.ini";

// Close requests for the termination signals, from before the toolkit opens the display.
void WatchTermination();
// Start-up after the toolkit is initialised: settings, font, device database, the window with
// the last selection, and the probe of the tool. False when the window cannot be created.
bool StartUp(AppState& state);

}  // namespace vorlax::gui
