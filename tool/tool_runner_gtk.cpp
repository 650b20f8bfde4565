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
#include "tool/tool_runner.h"
#include "views/console_view.h"

namespace vorlax {

const char* const kToolNotFoundText =
    "The Program 'vorlax' can not be found! Please check your Path!";

namespace {

// How long a silent pass waits for the tool or the window system before looking again.
constexpr int kIdleWaitMs = 50;

// One pass of taking what the tool printed: a chunk of output and at most one error line.
// Returns true when anything was there.
bool TakeOutput(ChildProcess& child) {
  bool any = false;
  size_t available = AvailableOutput(child);
  if (available > 0) {
    std::string chunk(available, '\0');
    size_t got = ReadOutput(child, chunk.data(), available);
    if (got > 0) {
      chunk.resize(got);
      AppendText(chunk);
      any = true;
    }
  }
  std::string error_line = ReadErrorLine(child);
  if (!error_line.empty()) {
    AppendLine(error_line);
    any = true;
  }
  return any;
}

// Nothing the tool printed is lost: error lines still buffered when the output ended, and a last
// error line without a line feed, are shown too.
void TakeRemainingErrors(ChildProcess& child) {
  for (const std::string& line : TakeRemainingErrorLines(child)) AppendLine(line);
}

void ReadUntilEnd(ChildProcess& child, bool keep_window_alive) {
  RunningChildScope running(ProcessId(child));
  while (IsRunning(child)) {
    bool any = TakeOutput(child);
    if (keep_window_alive) DrainEvents();
    if (!any) WaitForActivity(child, keep_window_alive ? WindowSystemFd() : -1, kIdleWaitMs);
  }
  TakeRemainingErrors(child);
}

}  // namespace

std::string& ToolDirectory() { return App().tool_directory; }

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

int WindowSystemFd() {
  GdkDisplay* display = gdk_display_get_default();
  return display ? ConnectionNumber(GDK_DISPLAY_XDISPLAY(display)) : -1;
}

void RunTool(const CommandLine& params) {
  ChildHandle child = StartProgram(ToolProgram(), params, EffectiveToolDirectory(),
                                   kCaptureOutput | kCaptureErrors);
  if (!child) {
    ShowMessage("Error!", kToolNotFoundText);
    return;
  }
  ReadUntilEnd(*child, true);
  AppendLine("");
  AppendLine("");
}

void ProbeTool() {
  ChildHandle child = StartProgram(ToolProgram(), CommandLine(), EffectiveToolDirectory(),
                                   kCaptureOutput | kCaptureErrors);
  if (!child) {
    AppendLine("vorlax not found!");
    return;
  }
  ReadUntilEnd(*child, false);
}

void StartCalibration() {
  StartDetached("xterm", CommandLine("-hold -e ./vorlax -k "), EffectiveToolDirectory());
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
  App().settings.last_firmware = path;
  StartDetached("xterm", CommandLine("-hold -e ./vorlax -f --IN ").AddQuoted(path),
                EffectiveToolDirectory());
}

void SelectToolDirectory() {
  ChooserRequest request;
  request.mode = ChooserMode::kFolder;
  request.title = "Please select the path to vorlax!";
  // A folder preset ends in "/", so the chooser opens the folder itself.
  if (!ToolDirectory().empty())
    request.preset = ToolDirectory().back() == '/' ? ToolDirectory() : ToolDirectory() + "/";
  std::string folder = ChoosePath(request);
  if (folder.empty()) return;
  SetText(kToolPathEntry, folder);
  ToolDirectory() = folder;
}

}  // namespace vorlax
