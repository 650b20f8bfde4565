// SPDX-License-Identifier: GPL-2.0-or-later
// The program: start-up, the event loop, and the orderly end.
#pragma once
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/window.h"
#include "storage/device_database.h"

namespace vorlax::gui {

// The program's files, in the working directory.
inline constexpr const char* kSettingsFile = "vorlaxGUI.ini";
inline constexpr const char* kDeviceDatabaseFile = "picDB.ini";

// Runs the whole program, which owns the one application state and hands it to start-up, the
// handlers and the saves; returns the exit status.
int RunApplication(int argc, char** argv);

// Close requests for the termination signals, from before the toolkit opens the display.
void WatchTermination();
// Start-up after the toolkit is initialised: settings, font, device database, the window with
// the last selection, and the probe of the tool. False when the window cannot be created.
bool StartUp(AppState& state);
// The device database as start-up found it, to see at exit whether it changed.
void RememberStartDatabase(LoadedDatabase loaded);
// The event loop: until a close request is taken (or termination is requested).
void EventLoop(AppState& state);
// Takes the file changes that settled (as many rounds as come while they are taken), then
// watches the files followed now. The event loop calls it before it waits.
void FollowFileChanges(Window& window, AppState& state);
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
// Releases the window with its widget table, the console with its picture, the display font,
// the queued events and the file watches.
void ReleaseWindowState();
// Every process-wide value as before start-up: ReleaseWindowState, HEX views numbered from
// the first again, a fresh start-up database, no termination request, the real dialogs (tests,
// between cases; each test makes its own application state).
void ResetProcessState();
// The orderly end within a process that goes on (the tests): SaveAtExit, then
// ReleaseWindowState.
bool ShutDown(const AppState& state);

}  // namespace vorlax::gui
