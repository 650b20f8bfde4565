// SPDX-License-Identifier: GPL-2.0-or-later
// The orderly end: what the exit saves from the window, the saves themselves, the end when the
// display goes away, and the release of the window's state.
#include <X11/Xlib.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/app_state.h"
#include "base/messages.h"
#include "base/settings_widgets.h"
#include "base/shown_path.h"
#include "base/termination.h"
#include "gui/console_view.h"
#include "gui/display_font.h"
#include "gui/events.h"
#include "gui/file_monitor.h"
#include "gui/main_window.h"
#include "gui/shutdown.h"
#include "gui/startup.h"
#include "gui/window.h"
#include "storage/device_database.h"
#include "storage/ini_write_back.h"
#include "storage/settings.h"
#include "tool/reading_loop.h"

namespace vorlax::gui {
namespace {

// The device database as start-up found it (to see at exit whether it changed meanwhile).
LoadedDatabase& Loaded() {
  static LoadedDatabase loaded;
  return loaded;
}

// What the exit saves from the window, as the window showed it last (none before the window
// shows the settings): the exit may come when the display is gone and no widget can be read.
std::optional<SettingsFromWindow>& ShownSettings() {
  static std::optional<SettingsFromWindow> shown;
  return shown;
}

// The application state that the end when the display goes saves, while one is given.
const AppState* state_saved_when_the_display_goes = nullptr;

bool g_main_window_lost = false;

// Runs one save; a failure is one message naming the file and the reason (also added to
// `failures` when given). A file that the user may not write because of its permissions is left
// as it is without a word, as if saved.
template <typename Save>
bool SaveOrReport(const char* file, Save save, std::vector<std::string>* failures) {
  if (SaveRefusedByPermissions(file)) return true;
  std::string error;
  if (save(&error)) return true;
  const std::string line =
      ShownPath(file) + " could not be saved: " + (error.empty() ? "unknown error" : error);
  ProgramMessage(line);
  if (failures) failures->push_back(line);
  return false;
}

// Xlib calls this when the connection to the display is gone, and ends the process when it
// returns; no toolkit call can work any more. The tool is ended, both files are saved with what
// the window showed last, and the process ends at once: exit() would run destructors and
// handlers that reach for the toolkit.
int OnDisplayLost(Display*) {
  static bool ending = false;
  if (ending) _exit(1);  // something below reached for the display after all
  ending = true;
  SetMessageConsole(nullptr);  // standard error alone: the console cannot be drawn any more
  EndRunningToolNow();
  const bool saved =
      state_saved_when_the_display_goes && SaveShownSettings(*state_saved_when_the_display_goes);
  ProgramMessage(std::string("the connection to the display was lost") +
                 (saved ? "; the settings and the device list were saved" : ""));
  _exit(1);
}

}  // namespace

void MainWindowLost() {
  g_main_window_lost = true;
  RequestTermination();
}

bool WasMainWindowLost() { return g_main_window_lost; }

void RememberStartDatabase(LoadedDatabase loaded) { Loaded() = std::move(loaded); }

void EndInOrderWhenTheDisplayGoes() { XSetIOErrorHandler(OnDisplayLost); }

StateSavedWhenTheDisplayGoes::StateSavedWhenTheDisplayGoes(const AppState& state) {
  state_saved_when_the_display_goes = &state;
}

StateSavedWhenTheDisplayGoes::~StateSavedWhenTheDisplayGoes() {
  state_saved_when_the_display_goes = nullptr;
}

void RememberShownSettings() {
  if (!MainWindow()) return;
  SettingsFromWindow shown = ReadSettings(MainWindowInterface());
  MainWindowPosition(shown.xpos, shown.ypos);
  ShownSettings() = std::move(shown);
}

bool SaveAtExit(const AppState& state, std::vector<std::string>* failures) {
  // The settings from the widgets as the user left them; the window still exists.
  RememberShownSettings();
  return SaveShownSettings(state, failures);
}

bool SaveShownSettings(const AppState& state, std::vector<std::string>* failures) {
  bool saved = true;
  if (const std::optional<SettingsFromWindow>& window = ShownSettings()) {
    saved = SaveOrReport(
        kSettingsFile,
        [&](std::string* error) {
          return SaveSettings(state.settings, *window, kSettingsFile, error);
        },
        failures);
  }
  // The device list.
  if (DatabaseNeedsSaving(Loaded(), state.devices, kDeviceDatabaseFile)) {
    saved = SaveOrReport(
                kDeviceDatabaseFile,
                [&state](std::string* error) {
                  // In the encoding the file was read in.
                  return SaveDeviceDatabase(state.devices, kDeviceDatabaseFile, error,
                                            Loaded().encoding);
                },
                failures) &&
            saved;
  }
  return saved;
}

void ReleaseWindowState() {
  DestroyMainWindow();
  ReleaseConsole();
  ReleaseDisplayFont();
  ClearEventQueue();
  StopWatchingFiles();
  ForgetHexViews();
  ShownSettings().reset();
  g_main_window_lost = false;
}

}  // namespace vorlax::gui
