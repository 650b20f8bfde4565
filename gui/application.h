// The program: start-up, the event loop, and the orderly end.
#pragma once
#include "storage/device_database.h"

namespace vorlax::gui {

// The program's files, in the working directory.
inline constexpr const char* kSettingsFile = "vorlaxGUI.ini";
inline constexpr const char* kDeviceDatabaseFile = "picDB.ini";

// Runs the whole program; returns the exit status.
int RunApplication(int argc, char** argv);

// Close requests for the termination signals, from before the toolkit opens the display.
void WatchTermination();
// Start-up after the toolkit is initialised: settings, font, device database, the window with
// the last selection, and the probe of the tool. False when the window cannot be created.
bool StartUp();
// The device database as start-up found it, to see at exit whether it changed.
void RememberStartDatabase(LoadedDatabase loaded);
// The event loop: until a close request is taken (or termination is requested).
void EventLoop();
// Takes the values that the exit saves from the widgets (and the window position), so that
// they are at hand when the display is gone: after every event the loop takes, and after every
// pump of a tool run.
void RememberShownSettings();
// Saves the settings from the widgets, then the device list. False when a file could not be
// saved; each failure is one line on standard error.
bool SaveAtExit();
// The same with the values last remembered, reading no widget (the settings file is left
// alone when none were remembered yet).
bool SaveShownSettings();
// When the connection to the display is lost, the running tool is ended and both files are
// saved with what the window showed last; then the process ends with status 1.
void EndInOrderWhenTheDisplayGoes();
// Releases the window with its widget table, the console with its picture, the display font
// and the queued events.
void ReleaseWindowState();
// Every process-wide value as before start-up: ReleaseWindowState, a fresh application state
// and start-up database, no termination request, the real dialogs (tests, between cases).
void ResetProcessState();
// The orderly end within a process that goes on (the tests): SaveAtExit, then
// ReleaseWindowState.
bool ShutDown();

}  // namespace vorlax::gui
