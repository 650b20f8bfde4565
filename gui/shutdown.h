// SPDX-License-Identifier: GPL-2.0-or-later
// The orderly end: what the exit saves from the window, the saves themselves, the end when the
// display goes away or the main window is lost, and the release of the window's state.
#pragma once
#include <string>
#include <vector>

#include "base/app_state.h"
#include "storage/device_database.h"

namespace vorlax::gui {

// The device database as start-up found it, to see at exit whether it changed.
void RememberStartDatabase(LoadedDatabase loaded);
// Takes the values that the exit saves from the widgets (and the window position), so that
// they are at hand when the display is gone: after every event the loop takes, and after every
// pump of a tool run.
void RememberShownSettings();
// Saves the settings from the widgets, then the device list. False when a file could not be
// saved; each failure is one message (ProgramMessage), also added to `failures` when given. A
// file that the user may not write because of its permissions is left alone without a word.
bool SaveAtExit(const AppState& state, std::vector<std::string>* failures = nullptr);
// The same with the values last remembered, reading no widget (the settings file is left
// alone when none were remembered yet).
bool SaveShownSettings(const AppState& state, std::vector<std::string>* failures = nullptr);
// When the connection to the display is lost, the running tool is ended and both files are
// saved with what the window showed last and the application state of the one
// StateSavedWhenTheDisplayGoes that lives then (nothing is saved without one);
// then the process ends with status 1.
void EndInOrderWhenTheDisplayGoes();
// While it lives, the end when the display goes saves `state`.
class StateSavedWhenTheDisplayGoes {
 public:
  explicit StateSavedWhenTheDisplayGoes(const AppState& state);
  ~StateSavedWhenTheDisplayGoes();
  StateSavedWhenTheDisplayGoes(const StateSavedWhenTheDisplayGoes&) = delete;
  StateSavedWhenTheDisplayGoes& operator=(const StateSavedWhenTheDisplayGoes&) = delete;
};
// The main window was destroyed by something other than the program itself (another X client):
// the end follows in order, as after a termination signal (a running tool's group is ended,
// an open dialog is cancelled, both files are saved with what the window showed last), and the
// exit status is 1.
void MainWindowLost();
bool WasMainWindowLost();
// Releases what the window holds: the window with its widget table, the console with its
// picture, the display font, the queued events, the file watches, the count of HEX views
// opened, the values remembered from the widgets and a loss of the main window. A window built
// afterwards starts as the first did.
void ReleaseWindowState();

}  // namespace vorlax::gui
