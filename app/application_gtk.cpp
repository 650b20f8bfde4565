// Start-up, the event loop and the orderly end of vorlaxGUI, also when the display goes away.
#include <X11/Xlib.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/application.h"
#include "app/config_folder.h"
#include "app/display_font.h"
#include "app/glib_memory.h"
#include "app/events.h"
#include "app/main_window.h"
#include "app/settings_widgets.h"
#include "app/termination.h"
#include "app/widget_ids.h"
#include "app/window.h"
#include "selection/autodetect.h"
#include "selection/selection.h"
#include "storage/device_database.h"
#include "selection/device_sync.h"
#include "storage/ini_write_back.h"
#include "storage/settings.h"
#include "tool/actions.h"
#include "tool/first_start.h"
#include "tool/reading_loop.h"
#include "tool/tool_runner.h"
#include "views/console_view.h"
#include "views/dropped_file.h"
#include "views/hex_view.h"

namespace vorlax {
namespace {

const char* const kSettingsFile = "vorlaxGUI.ini";
const char* const kDeviceDatabaseFile = "picDB.ini";

using Handler = void (*)(Window&, const AppEvent&);

void OnFamilyEvent(Window& window, const AppEvent& event) {
  if (event.type == kEventChange) FillTypeCombo(window, window.Text(kFamilyCombo));
}

// "Sync GUI-DB with vorlax": a kept database keeps the selection too.
void OnSyncDbButton(Window& window, const AppEvent&) {
  if (SyncDeviceDatabase(window)) RefillAfterSync(window);
}

// The events of a take-over (and those that came while the question was open) reach no
// handler.
void OnAutodetectButton(Window& window, const AppEvent&) {
  Autodetect(window);
  window.DiscardPendingEvents();
}

// A tool directory typed by hand is checked when the entry loses the focus.
void OnToolPathEvent(Window& window, const AppEvent& event) {
  if (event.type == kEventFocusLost) CheckTypedToolDirectory(window);
}

// Adapts a handler that needs only the window.
template <void (*handler)(Window&)>
void Press(Window& window, const AppEvent&) {
  handler(window);
}

// Which handler owns the events of which widget.
const std::map<int, Handler>& HandlerTable() {
  static const std::map<int, Handler> table = {
      {kLoadHexButton, [](Window& window, const AppEvent&) { LoadHexFile(window); }},
      {kFamilyCombo, OnFamilyEvent},
      {kTypeCombo, Press<SelectSocketForType>},
      {kSyncDbButton, OnSyncDbButton},
      {kAutodetectButton, OnAutodetectButton},
      {kFirmwareButton, Press<StartFirmwareUpdate>},
      {kCalibrateButton, [](Window&, const AppEvent&) { StartCalibration(); }},
      {kWriteButton, Press<WritePic>},
      {kReadButton, Press<ReadPic>},
      {kCompareButton, Press<ComparePic>},
      {kReanimateButton, Press<ReanimatePic>},
      {kBlankButton, Press<TestBlank>},
      {kEraseButton, Press<ErasePic>},
      {kRemoveCpButton, Press<RemoveCp>},
      {kRunButton, Press<RunPic>},
      {kSelectPathButton, Press<SelectToolDirectory>},
      {kToolPathEntry, OnToolPathEvent},
      {kConsoleScrollbar, [](Window&, const AppEvent&) { OnConsoleScroll(); }},
  };
  return table;
}

gboolean OnTerminationPipe(GIOChannel* channel, GIOCondition, gpointer) {
  char buffer[64];
  gsize got = 0;
  g_io_channel_read_chars(channel, buffer, sizeof buffer, &got, nullptr);
  AppEvent event;
  event.kind = kEventClose;
  QueueEvent(event);
  return TRUE;
}

void WatchTermination() {
  int fd = InstallTerminationHandlers();
  if (fd < 0) return;
  GIOChannel* channel = g_io_channel_unix_new(fd);
  g_io_channel_set_encoding(channel, nullptr, nullptr);
  g_io_add_watch(channel, G_IO_IN, OnTerminationPipe, nullptr);
  g_io_channel_unref(channel);
}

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

// Runs one save; a failure is one line on standard error naming the file and the reason.
template <typename Save>
bool SaveOrReport(const char* file, Save save) {
  std::string error;
  if (save(&error)) return true;
  std::fprintf(stderr, "vorlaxgui: %s could not be saved: %s\n", file,
               error.empty() ? "unknown error" : error.c_str());
  return false;
}

}  // namespace

bool StartUp() {
  // The device list and the console log exist from the start, empty.
  App().devices.clear();
  // What a write-back cut short by a kill left beside the two files is undone first; whatever
  // else lies there under those names is named on standard error and never used.
  for (const char* file : {kSettingsFile, kDeviceDatabaseFile}) {
    for (const std::string& note : RecoverIniWriteBack(file))
      std::fprintf(stderr, "vorlaxgui: %s\n", note.c_str());
  }
  // The settings, with the display font they name.
  App().settings = LoadSettings(kSettingsFile);
  const Settings& settings = App().settings;
  // The font's name as the file gives it, also where the program's text cannot hold it.
  FontSetting font = ParseFontSetting(ExactUtf8(settings.font));
  LoadDisplayFont(HoldUtf8(font.name), font.size);
  SetToolDirectory(settings.path_to_vorlax);
  // The device database, and what it was at start (to see at exit whether to write it).
  Loaded() = LoadAndRecordDeviceDatabase(App().devices, kDeviceDatabaseFile);
  // The window at the stored position, its widgets showing the settings.
  WindowSetup setup;
  setup.x = settings.xpos;
  setup.y = settings.ypos;
  if (!BuildMainWindow(setup)) return false;
  Window& window = MainWindowInterface();
  ShowSettings(window, settings);
  // The last family, type and socket.
  RestoreSelection(window, settings.last_pic_family, settings.last_pic, settings.last_pic_socket);
  // None of the change events of the restore reaches a handler.
  window.DiscardPendingEvents();
  // Whether the tool is there: its own greeting, or a line saying it is not.
  window.AppendLine("Searching for vorlax ...");
  ProbeTool(window);
  return true;
}

bool Dispatch(const AppEvent& event) {
  switch (event.kind) {
    case kEventClose:
      return false;
    case kEventShortcut:
      if (event.object == 0) CloseCurrentHexTab(MainWindowInterface());
      return true;
    case kEventDrop:
      LoadDroppedFiles(MainWindowInterface(), event.uris);
      return true;
    case kEventWidget: {
      auto it = HandlerTable().find(event.object);
      if (it != HandlerTable().end()) it->second(MainWindowInterface(), event);
      return true;
    }
    default:
      return true;
  }
}

void EventLoop() {
  while (!TerminationRequested()) {
    const bool go_on = Dispatch(WaitEvent());
    RememberShownSettings();
    if (!go_on) break;
  }
}

void RememberShownSettings() {
  if (!MainWindow()) return;
  SettingsFromWindow shown = ReadSettings(MainWindowInterface());
  MainWindowPosition(shown.xpos, shown.ypos);
  ShownSettings() = std::move(shown);
}

bool SaveAtExit() {
  // The settings from the widgets as the user left them; the window still exists.
  RememberShownSettings();
  return SaveShownSettings();
}

bool SaveShownSettings() {
  bool saved = true;
  if (const std::optional<SettingsFromWindow>& window = ShownSettings()) {
    saved = SaveOrReport(kSettingsFile, [&](std::string* error) {
      return SaveSettings(App().settings, *window, kSettingsFile, error);
    });
  }
  // The device list.
  if (DatabaseNeedsSaving(Loaded(), App().devices, kDeviceDatabaseFile)) {
    saved = SaveOrReport(kDeviceDatabaseFile, [](std::string* error) {
              // In the encoding the file was read in.
              return SaveDeviceDatabase(App().devices, kDeviceDatabaseFile, error,
                                        Loaded().encoding);
            }) && saved;
  }
  return saved;
}

void ReleaseWindowState() {
  DestroyMainWindow();
  ReleaseConsole();
  ReleaseDisplayFont();
  ClearEventQueue();
}

void ResetProcessState() {
  ReleaseWindowState();
  App() = AppState();
  Loaded() = LoadedDatabase();
  ShownSettings().reset();
  SetTerminationRequested(false);
  SetDialogBackend(GtkDialogBackend());
}

bool ShutDown() {
  const bool saved = SaveAtExit();
  ReleaseWindowState();
  return saved;
}

namespace {

#ifndef VORLAX_BUILD_VERSION
#define VORLAX_BUILD_VERSION "unknown"
#endif

struct OptionContextDeleter {
  void operator()(GOptionContext* context) const { g_option_context_free(context); }
};
struct ErrorDeleter {
  void operator()(GError* error) const { g_error_free(error); }
};

// True when everything written to standard output got there (not so on a full disk or a
// closed pipe); otherwise one line on standard error says so.
bool FinishStandardOutput() {
  const bool failed_before = std::ferror(stdout);
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  if (flushed && !failed_before) return true;
  const int error = flushed ? 0 : errno;
  std::fprintf(stderr, "vorlaxgui: standard output could not be written%s%s\n", error ? ": " : "",
               error ? std::strerror(error) : "");
  return false;
}

// GLib prints the --help texts itself and ends the process with exit(0): a failed write is
// seen here, while the command line is read, and ends it with status 1 instead.
bool& HelpMayBePrinted() {
  static bool may = false;
  return may;
}
void CheckHelpWritten() {
  if (HelpMayBePrinted() && !FinishStandardOutput()) _exit(1);
}

// What the command line asks for beyond the toolkit's options.
struct CommandLineRequest {
  bool use_config_folder = false;
  std::vector<std::string> file_uris;  // the FILE arguments, as the URIs of a drop of them
};

// Reads the command line: the toolkit's own options, --help, --version, --config-folder and
// the FILE arguments. Nothing here needs a display, so --help and --version work without one.
// Returns the exit status when the program is to end at once, -1 to go on.
int ParseCommandLine(int& argc, char**& argv, CommandLineRequest& request) {
  gboolean show_version = FALSE;
  gboolean use_config_folder = FALSE;
  gchar** files = nullptr;
  const std::string config_folder_help = "Work in " + ConfigFolder() + " (made when missing)";
  const GOptionEntry entries[] = {
      {"version", 'V', 0, G_OPTION_ARG_NONE, &show_version, "Show the version and exit", nullptr},
      {"config-folder", 0, 0, G_OPTION_ARG_NONE, &use_config_folder, config_folder_help.c_str(),
       nullptr},
      {G_OPTION_REMAINING, 0, 0, G_OPTION_ARG_FILENAME_ARRAY, &files, nullptr, nullptr},
      {nullptr, 0, 0, G_OPTION_ARG_NONE, nullptr, nullptr, nullptr},
  };
  std::unique_ptr<GOptionContext, OptionContextDeleter> context(g_option_context_new("[FILE...]"));
  g_option_context_set_summary(
      context.get(),
      "The front end of the vorlax PIC programmer tool. Start it in the directory that holds\n"
      "vorlaxGUI.ini, picDB.ini and info.txt, or give --config-folder. Each FILE (a HEX file)\n"
      "opens in a tab of its own; the last one becomes the source file.");
  g_option_context_add_main_entries(context.get(), entries, nullptr);
  // FALSE: the display is opened afterwards, so that a missing one is reported as such.
  g_option_context_add_group(context.get(), gtk_get_option_group(FALSE));
  HelpMayBePrinted() = true;
  std::atexit(CheckHelpWritten);
  GError* raw_error = nullptr;
  bool parsed = g_option_context_parse(context.get(), &argc, &argv, &raw_error);
  HelpMayBePrinted() = false;
  std::unique_ptr<GError, ErrorDeleter> error(raw_error);
  std::unique_ptr<gchar*, decltype(&g_strfreev)> owned_files(files, g_strfreev);
  if (!parsed) {
    std::fprintf(stderr, "vorlaxgui: %s (see vorlaxgui --help)\n",
                 error ? error->message : "the command line cannot be read");
    return 2;
  }
  if (show_version) {
    std::printf("vorlaxGUI %s (build %s)\n", kVersionText, VORLAX_BUILD_VERSION);
    return FinishStandardOutput() ? 0 : 1;
  }
  request.use_config_folder = use_config_folder;
  // Relative names mean what they meant where the program was started.
  GCharPtr start_directory(g_get_current_dir());
  for (gchar** file = files; file && *file; ++file)
    request.file_uris.push_back(FileArgumentUri(*file, start_directory.get()));
  return -1;
}

// Xlib calls this when the connection to the display is gone, and ends the process when it
// returns; no toolkit call can work any more. The tool is ended, both files are saved with what
// the window showed last, and the process ends at once: exit() would run destructors and
// handlers that reach for the toolkit.
int OnDisplayLost(Display*) {
  static bool ending = false;
  if (ending) _exit(1);  // something below reached for the display after all
  ending = true;
  EndRunningToolNow();
  const bool saved = SaveShownSettings();
  std::fprintf(stderr, "vorlaxgui: the connection to the display was lost%s\n",
               saved ? "; the settings and the device list were saved" : "");
  std::fflush(stderr);
  _exit(1);
}

// The installed simulator beside this program, for the hints of a start without a tool.
std::string SimulatorBesideProgram() {
  GCharPtr program(g_file_read_link("/proc/self/exe", nullptr));
  return program ? InstalledSimulatorFolder(program.get()) : std::string();
}

}  // namespace

int RunApplication(int argc, char** argv) {
  CommandLineRequest request;
  int status = ParseCommandLine(argc, argv, request);
  if (status >= 0) return status;
  PrepareFonts();
  // Before anything is read or written: every file of the program is then in that folder.
  std::string error;
  if (request.use_config_folder && !EnterFolder(ConfigFolder(), &error)) {
    std::fprintf(stderr, "vorlaxgui: cannot work in %s: %s\n", ConfigFolder().c_str(),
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
  XSetIOErrorHandler(OnDisplayLost);
  App().simulator_folder = SimulatorBesideProgram();
  if (!StartUp()) {
    std::fprintf(stderr, "vorlaxgui: the main window could not be created\n");
    return 1;
  }
  // The files of the command line, as a drop of them would be taken.
  if (!request.file_uris.empty()) LoadDroppedFiles(MainWindowInterface(), request.file_uris);
  EventLoop();
  // Once everything is saved the process ends: releasing each widget first would only cost
  // time (seconds for combo boxes of many thousand items), and the window goes with the
  // connection to the display.
  return SaveAtExit() ? 0 : 1;
}

}  // namespace vorlax
