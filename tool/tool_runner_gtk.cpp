// The tool runner: runs vorlax, echoes its output into the console, keeps the window alive.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <vector>

#include "app/app_state.h"
#include "app/dialogs.h"
#include "app/events.h"
#include "app/termination.h"
#include "app/widget_ids.h"
#include "app/widgets.h"
#include "tool/process.h"
#include "tool/reading_loop.h"
#include "tool/tool_runner.h"
#include "views/console_view.h"

namespace vorlax {

// Starts the tool in two ways. RunTool and ProbeTool capture its output and stay in the reading
// loop until it has ended, copying what arrives into the console; calibration and the firmware
// update hand it to an xterm through StartDetached. Both ways take the program and working
// directory from the tool directory in the application state, worked out afresh at each start, so
// a folder picked in SelectToolDirectory counts from the next start.
const char* const kToolNotFoundText =
    "The Program 'vorlax' can not be found! Please check your Path!";

// With false, the pump and the window descriptor keep their defaults, so the loop gets no event
// handling from here. The termination hooks are set either way.
ReadingHooks ToolRunHooks(bool keep_window_painted) {
  ReadingHooks hooks;
  if (keep_window_painted) {
    hooks.pump = DrainEvents;
    hooks.window_fd = WindowSystemFd();
  }
  hooks.termination_requested = TerminationRequested;
  hooks.termination_fd = TerminationFd();
  return hooks;
}

std::string CannotStartLine(const StartFailure& failure) {
  return "vorlax could not be started: " + failure.reason;
}

namespace {

// Output in the chunks it arrives in, every non-empty error line on a line of its own.
RunEnd EchoUntilEnd(ChildProcess& child, bool keep_window_painted) {
  ReadingHooks hooks = ToolRunHooks(keep_window_painted);
  hooks.output_chunk = [](std::string_view chunk) { AppendText(chunk); };
  hooks.error_line = [](std::string_view line) {
    if (!line.empty()) AppendLine(line);
  };
  return ReadUntilEnd(child, hooks);
}

}  // namespace

std::string& ToolDirectory() { return App().tool_directory; }

// A relative directory is joined to the current one: "tools" under /home/u becomes /home/u/tools.
// Empty, "." and absolute values pass unchanged.
std::string EffectiveToolDirectory() {
  const std::string& directory = ToolDirectory();
  if (directory.empty() || directory == "." || g_path_is_absolute(directory.c_str()))
    return directory;
  gchar* cwd = g_get_current_dir();
  std::string resolved = std::string(cwd) + "/" + directory;
  g_free(cwd);
  return resolved;
}

std::string ToolProgram() { return ToolExecutablePath(EffectiveToolDirectory()); }

// The descriptor of the X connection, for the reading loop to watch; -1 when there is no default
// display.
int WindowSystemFd() {
  GdkDisplay* display = gdk_display_get_default();
  return display ? ConnectionNumber(GDK_DISPLAY_XDISPLAY(display)) : -1;
}

void RunTool(const CommandLine& params) {
  StartFailure failure;
  ChildHandle child = StartProgram(ToolProgram(), params, EffectiveToolDirectory(),
                                   kCaptureOutput | kCaptureErrors, &failure);
  // A missing tool ends here, without the two blank lines that close a run or a refused start.
  if (!child && failure.not_found) {
    ShowMessage("Error!", kToolNotFoundText);
    return;
  }
  if (!child) {
    AppendLine(CannotStartLine(failure));
  } else {
    EchoUntilEnd(*child, true);
  }
  AppendLine("");
  AppendLine("");
}

void ProbeTool() {
  StartFailure failure;
  ChildHandle child = StartProgram(ToolProgram(), CommandLine(), EffectiveToolDirectory(),
                                   kCaptureOutput | kCaptureErrors, &failure);
  if (!child) {
    AppendLine(failure.not_found ? "vorlax not found!" : CannotStartLine(failure));
    return;
  }
  EchoUntilEnd(*child, false);
}

// xterm takes everything after -e as the command, so its own option -hold, which keeps the window
// open once the tool has ended, must come first.
CommandLine TerminalCommand(const std::string& tool_arguments) {
  // The same executable as every other run: a tool found on PATH has no "./" before it.
  return CommandLine("-hold -e ").AddWhole(ToolProgram()).Add(" " + tool_arguments);
}

void StartCalibration() {
  StartDetached("xterm", TerminalCommand("-k "), EffectiveToolDirectory());
}

void StartFirmwareUpdate() {
  ChooserRequest request;
  request.mode = ChooserMode::kOpen;
  request.title = "Please select the HEX-File for the Brenner8 firmware!";
  request.preset = App().settings.last_firmware;
  request.filter_list = kHexFilterList;
  request.active_filter = 0;
  std::string path = ChoosePath(request);
  if (path.empty()) return;
  // Remembered before the start, so the next chooser is preset with this file however the start
  // turns out.
  App().settings.last_firmware = path;
  StartDetached("xterm", TerminalCommand("-f --IN ").AddQuoted(path), EffectiveToolDirectory());
}

void SelectToolDirectory() {
  ChooserRequest request;
  request.mode = ChooserMode::kFolder;
  request.title = "Please select the path to vorlax!";
  // A folder preset ends in "/", so the chooser opens the folder itself.
  if (!ToolDirectory().empty())
    request.preset = ToolDirectory().back() == '/' ? ToolDirectory() : ToolDirectory() + "/";
  std::string folder = ChoosePath(request);
  // An empty result changes neither the entry nor the directory.
  if (folder.empty()) return;
  SetText(kToolPathEntry, folder);
  ToolDirectory() = folder;
}

}  // namespace vorlax
