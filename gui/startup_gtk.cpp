// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up once the toolkit runs: the files, the font, the window with the last selection, the
// probe of the tool; and the termination signals as close requests.
#include <glib.h>

#include <string>
#include <vector>

#include "base/app_state.h"
#include "base/messages.h"
#include "base/settings_widgets.h"
#include "base/termination.h"
#include "base/window.h"
#include "control/file_changes.h"
#include "gui/display_font.h"
#include "gui/events.h"
#include "gui/main_window.h"
#include "gui/shutdown.h"
#include "gui/startup.h"
#include "gui/window.h"
#include "selection/selection.h"
#include "storage/device_database.h"
#include "storage/file_trust.h"
#include "storage/ini_write_back.h"
#include "storage/settings.h"
#include "tool/tool_runner.h"

namespace vorlax::gui {
namespace {

gboolean OnTerminationPipe(GIOChannel* channel, GIOCondition, gpointer) {
  char buffer[64];
  gsize got = 0;
  g_io_channel_read_chars(channel, buffer, sizeof buffer, &got, nullptr);
  AppEvent event;
  event.kind = kEventClose;
  QueueEvent(event);
  return TRUE;
}

// A save that a kill cut short is undone before either file is read; anything else lying there
// under the backup's name is named (on standard error and in the console) and never used.
void RecoverCutShortSaves() {
  for (const char* file : {kSettingsFile, kDeviceDatabaseFile}) {
    for (const std::string& note : RecoverIniWriteBack(file)) ProgramMessage(note);
  }
}

void LoadDisplayFontOf(const Settings& settings) {
  FontSetting font = ParseFontSetting(settings.font);
  LoadDisplayFont(font.name, font.size);
}

}  // namespace

void WatchTermination() {
  int fd = InstallTerminationHandlers();
  if (fd < 0) return;
  GIOChannel* channel = g_io_channel_unix_new(fd);
  g_io_channel_set_encoding(channel, nullptr, nullptr);
  g_io_add_watch(channel, G_IO_IN, OnTerminationPipe, nullptr);
  g_io_channel_unref(channel);
}

bool StartUp(AppState& state) {
  state.devices.clear();
  RecoverCutShortSaves();
  // The settings file's refusal comes with what the user must do (LoadSettings).
  const std::string database_link = ForeignLinkLine(kDeviceDatabaseFile);
  if (!database_link.empty()) ProgramMessage(database_link + ": it is not used.");
  std::string distrust;
  state.settings = LoadSettings(kSettingsFile, &distrust);
  if (!distrust.empty()) ProgramMessage(distrust);
  const Settings& settings = state.settings;
  LoadDisplayFontOf(settings);
  state.tool_directory = settings.path_to_vorlax;
  if (settings.auto_write) state.auto_write = true;
  // Kept to see at exit whether the list needs writing at all.
  RememberStartDatabase(LoadAndRecordDeviceDatabase(state.devices, kDeviceDatabaseFile));

  WindowSetup setup;
  setup.x = settings.xpos;
  setup.y = settings.ypos;
  if (!BuildMainWindow(setup)) return false;
  Window& window = MainWindowInterface();
  ShowSettings(window, settings);
  RestoreSelection(window, state, settings.last_pic_family, settings.last_pic,
                   settings.last_pic_socket);
  // The restore's change events are the program's own, not the user's: no handler gets them.
  window.DiscardPendingEvents();
  window.AppendLine("Searching for vorlax ...");
  ProbeTool(window, state);
  if (state.auto_write) window.AppendLine(kAutoWriteOnLine);
  return true;
}

}  // namespace vorlax::gui
