// SPDX-License-Identifier: GPL-2.0-or-later
// Every process-wide value of the program as before start-up, and the orderly end within a
// process that goes on: what the GUI tests do between cases.
#pragma once
#include "base/app_state.h"

namespace vorlax::gui::testing {

// The window's state released (ReleaseWindowState), a fresh start-up database, no termination
// request, the real dialogs. Each test makes its own application state.
void ResetProcessState();
// The saves of the exit (SaveAtExit), then ReleaseWindowState; false when a save failed.
bool ShutDown(const AppState& state);

}  // namespace vorlax::gui::testing
