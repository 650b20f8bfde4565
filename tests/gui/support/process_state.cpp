// SPDX-License-Identifier: GPL-2.0-or-later
// The resets between GUI test cases, made of the resets each owner offers.
#include "process_state.h"

#include "base/termination.h"
#include "gui/dialogs.h"
#include "gui/shutdown.h"
#include "gui/window.h"
#include "storage/device_database.h"

namespace vorlax::gui::testing {

void ResetProcessState() {
  ReleaseWindowState();
  RememberStartDatabase(LoadedDatabase());
  SetTerminationRequested(false);
  SetDialogBackend(GtkDialogBackend());
}

bool ShutDown(const AppState& state) {
  const bool saved = SaveAtExit(state);
  ReleaseWindowState();
  return saved;
}

}  // namespace vorlax::gui::testing
