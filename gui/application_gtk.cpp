// SPDX-License-Identifier: GPL-2.0-or-later
// The program's run: the command line, the toolkit, start-up, the event loop and the exit.
#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/app_state.h"
#include "base/messages.h"
#include "base/shown_path.h"
#include "base/termination.h"
#include "control/dispatch.h"
#include "control/file_changes.h"
#include "control/hex_tab_handlers.h"
#include "gui/application.h"
#include "gui/display_font.h"
#include "gui/events.h"
#include "gui/file_monitor.h"
#include "gui/main_window.h"
#include "gui/options.h"
#include "gui/shutdown.h"
#include "gui/startup.h"
#include "gui/window.h"
#include "storage/config_folder.h"
#include "tool/first_start.h"

namespace vorlax::gui {
namespace {

// The installed simulator beside this program, for the hints of a start without a tool.
std::string SimulatorBesideProgram() {
  g_autofree gchar* program = g_file_read_link("/proc/self/exe", nullptr);
  return program ? InstalledSimulatorFolder(program) : std::string();
}

// GDK warns when another client destroys one of our windows; the program says itself what that
// means (the main window: the orderly end with its own line; a dialog: cancelled), so the
// toolkit's warning is not passed on. Every other message goes to GLib's default handler.
void OnGdkMessage(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
  if (message && g_str_has_suffix(message, "unexpectedly destroyed")) return;
  g_log_default_handler(domain, level, message, nullptr);
}

}  // namespace

void FollowFileChanges(Window& window, AppState& state) {
  // What a change does may take a while (a write to the PIC): changes that settle meanwhile
  // are taken afterwards, each once.
  for (auto changes = TakeSettledChanges(); !changes.empty(); changes = TakeSettledChanges())
    TakeFileChanges(window, state, changes);
  WatchFiles(FollowedFiles(window));
}

void EventLoop(AppState& state) {
  Window& window = MainWindowInterface();
  while (!TerminationRequested()) {
    // Before waiting: a change that settled while an event was handled (during a tool run or
    // with a dialog open) is taken now, not when the next event comes.
    FollowFileChanges(window, state);
    const bool go_on = Dispatch(window, state, WaitEvent());
    RememberShownSettings();
    if (!go_on) break;
  }
}

int RunApplication(int argc, char** argv) {
  CommandLineRequest request;
  int status = ParseCommandLine(argc, argv, request);
  if (status >= 0) return status;
  PrepareFonts();
  // Before anything is read or written: every file of the program is then in that folder.
  std::string error;
  if (request.use_config_folder && !EnterFolder(ConfigFolder(), &error)) {
    std::fprintf(stderr, "vorlaxgui: cannot work in %s: %s\n", ShownPath(ConfigFolder()).c_str(),
                 error.c_str());
    return 1;
  }
  // Before the toolkit opens the display: a termination request from the moment the program
  // has a window (the toolkit's first one comes with the display) ends it in order.
  WatchTermination();
  // The toolkit; without a display nothing is loaded or written.
  if (!gtk_init_check(&argc, &argv)) {
    // The display named by --display, else by DISPLAY: which one failed.
    const char* display = gdk_get_display_arg_name();
    if (!display) display = g_getenv("DISPLAY");
    if (display && *display)
      std::fprintf(stderr, "vorlaxgui: cannot open the display %s\n", display);
    else
      std::fprintf(stderr, "vorlaxgui: cannot open the display (is DISPLAY set?)\n");
    return 1;
  }
  EndInOrderWhenTheDisplayGoes();
  g_log_set_handler("Gdk", G_LOG_LEVEL_WARNING, OnGdkMessage, nullptr);
  AppState state;
  state.auto_write = request.auto_write;
  StateSavedWhenTheDisplayGoes saved_when_the_display_goes(state);
  state.simulator_folder = SimulatorBesideProgram();
  if (!StartUp(state)) {
    std::fprintf(stderr, "vorlaxgui: the main window could not be created\n");
    return 1;
  }
  // The files of the command line, as a drop of them would be taken.
  // (After a termination request meanwhile, the last of them still becomes the source.)
  if (!request.file_uris.empty()) LoadDroppedFiles(MainWindowInterface(), state, request.file_uris);
  EventLoop(state);
  // Once everything is saved the process ends: releasing each widget first would only cost
  // time (seconds for combo boxes of many thousand items), and the window goes with the
  // connection to the display.
  std::vector<std::string> failures;
  const bool saved = SaveAtExit(state, &failures);
  if (WasMainWindowLost()) {
    ProgramMessage(std::string("the main window was destroyed by another program") +
                   (saved ? "; the settings and the device list were saved" : ""));
    return 1;
  }
  // The user closed the window (or chose to stop the tool and quit): a failed save is shown
  // where they look before the end. After a termination signal, standard error alone.
  if (!failures.empty() && (!TerminationRequested() || EndIsTheUsers())) {
    SetTerminationRequested(false);  // the user's own request, answered by this end
    std::string text;
    for (const std::string& line : failures) text += (text.empty() ? "" : "\n") + line;
    MainWindowInterface().ShowMessage("Error!", text);
  }
  return saved ? 0 : 1;
}

}  // namespace vorlax::gui
