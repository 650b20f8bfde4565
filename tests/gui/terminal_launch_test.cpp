// SPDX-License-Identifier: GPL-2.0-or-later
// The two tool modes in a terminal on the real window, with a stand-in "xterm" that records how
// it was started: the firmware file chosen and handed over with its bytes, the tool directory as
// the terminal's working directory, the tool by the path every run uses, and a terminal that
// cannot be started.
#include <glib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "../support/detached_starts.h"
#include "../support/files.h"
#include "../support/path_variable.h"
#include "base/app_state.h"
#include "gui/events.h"
#include "gui/window.h"
#include "gui_fixture.h"
#include "tool/process.h"
#include "tool/terminal_launch.h"
#include "tool/tool_folder.h"

namespace vorlax::gui::testing {
namespace {

using Lines = std::vector<std::string>;
using test_support::PathGuard;
using test_support::RealPath;

class TerminalLaunchTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    BuildWindowOnly();
    ClearEventQueue();
  }
  int MessageCount() const { return dialogs_.Count(DialogCall::kMessage); }
  // A stand-in "xterm" first on PATH: each start writes its working directory and its
  // arguments, one a line, into a file xterm.<pid>.log of its own.
  std::string FakeXtermPath() {
    mkdir("fakebin", 0755);
    WriteScript("fakebin/xterm", "log='" + dir_ +
                                     "/xterm.'$$\n"
                                     "{ pwd -P; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } "
                                     "> \"$log.tmp\"\nmv \"$log.tmp\" \"$log.log\"\n");
    const char* old = std::getenv("PATH");
    return dir_ + "/fakebin:" + (old ? old : "/usr/bin:/bin");
  }
  // What the terminal starts recorded so far, in no particular order.
  std::vector<std::string> XtermStarts() const {
    std::vector<std::string> starts;
    GDir* folder = g_dir_open(dir_.c_str(), 0, nullptr);
    if (!folder) return starts;
    while (const gchar* name = g_dir_read_name(folder)) {
      if (g_str_has_prefix(name, "xterm.") && g_str_has_suffix(name, ".log"))
        starts.push_back(ReadFile(name));
    }
    g_dir_close(folder);
    return starts;
  }
  // Waits until the terminal has been started `count` times, for ten seconds at most; the
  // recorder says at once that no other start was asked for.
  std::vector<std::string> WaitForXtermStarts(size_t count) {
    for (int i = 0; i < 1000 && XtermStarts().size() < count; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(detached_.Count("xterm"), count);
    EXPECT_EQ(detached_.starts().size(), count);
    return XtermStarts();
  }
  test_support::DetachedStartRecorder detached_;
};

TEST_F(TerminalLaunchTest, FirmwareUpdateRunsTheToolInATerminal) {
  PathGuard path(FakeXtermPath());
  mkdir("tools", 0755);
  state_.tool_directory = dir_ + "/tools/";
  const std::string tools = RealPath(dir_ + "/tools");
  state_.settings.last_firmware = "/old/fw.hex";

  // Cancelled: nothing is started and nothing remembered.
  StartFirmwareUpdate(MainWindowInterface(), state_);
  ASSERT_EQ(dialogs_.Count(DialogCall::kChooser), 1);
  const ChooserRequest& request = dialogs_.calls[0].request;
  EXPECT_EQ(request.title, "Please select the HEX-File for the Brenner8 firmware!");
  EXPECT_EQ(request.mode, ChooserMode::kOpen);
  EXPECT_EQ(request.preset, "/old/fw.hex");
  EXPECT_EQ(request.filter_list, "HEX-Files (*.hex)|*.hex|All Files|*.*");
  EXPECT_EQ(request.active_filter, 0);
  EXPECT_EQ(state_.settings.last_firmware, "/old/fw.hex");
  EXPECT_EQ(detached_.starts().size(), 0u);

  // A chosen file is remembered and handed to the tool as one argument, quotes and all.
  dialogs_.chosen.push_back("/data/new \"firmware\".hex");
  StartFirmwareUpdate(MainWindowInterface(), state_);
  EXPECT_EQ(state_.settings.last_firmware, "/data/new \"firmware\".hex");
  EXPECT_EQ(WaitForXtermStarts(1),
            (Lines{tools + "\n-hold\n-e\n" + ToolProgram(state_.tool_directory) +
                   "\n-f\n--IN\n/data/new \"firmware\".hex\n"}));
  EXPECT_EQ(MessageCount(), 0);
  EXPECT_EQ(dialogs_.calls[1].request.preset, "/old/fw.hex");
  const std::string echo = "xterm -hold -e " + ToolProgram(state_.tool_directory) +
                           " -f --IN '/data/new \"firmware\".hex'";
  EXPECT_EQ(ClosedConsoleLines(), (Lines{echo.substr(0, 80), echo.substr(80)}));
}

TEST_F(TerminalLaunchTest, CalibrationRunsTheToolInATerminalInTheToolDirectory) {
  PathGuard path(FakeXtermPath());
  mkdir("sub", 0755);
  state_.tool_directory = "sub";  // relative: taken from our working directory
  StartCalibration(MainWindowInterface(), state_);
  EXPECT_EQ(WaitForXtermStarts(1), (Lines{RealPath(dir_ + "/sub") + "\n-hold\n-e\n" +
                                          RealPath(dir_) + "/sub/vorlax\n-k\n"}));
  EXPECT_EQ(dialogs_.calls.size(), 0u);
  // The terminal's command line, as a shell would take it.
  EXPECT_EQ(ClosedConsoleLines(), (Lines{"xterm -hold -e " + RealPath(dir_) + "/sub/vorlax -k"}));
}

// The terminal runs the tool by the path every other run uses: "./vorlax" for ".", the bare
// name (found on PATH) for an empty tool directory, which leaves our own working directory.
TEST_F(TerminalLaunchTest, CalibrationRunsTheToolByTheSamePathAsEveryRun) {
  PathGuard path(FakeXtermPath());
  const struct {
    const char* directory;
    const char* program;
  } cases[] = {{".", "./vorlax"}, {"", "vorlax"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.directory);
    state_.tool_directory = c.directory;
    StartCalibration(MainWindowInterface(), state_);
    EXPECT_EQ(WaitForXtermStarts(1),
              (Lines{RealPath(dir_) + "\n-hold\n-e\n" + c.program + "\n-k\n"}));
    ASSERT_EQ(std::system(("rm -f '" + dir_ + "'/xterm.*.log").c_str()), 0);
    detached_.Clear();
  }
}

// Without a terminal program, both terminal modes say so in the console, after their command
// line, instead of doing nothing at all.
TEST_F(TerminalLaunchTest, ATerminalThatCannotBeStartedSaysWhyInTheConsole) {
  mkdir("empty", 0755);
  PathGuard path(dir_ + "/empty");
  StartCalibration(MainWindowInterface(), state_);
  dialogs_.chosen.push_back("/data/fw.hex");
  StartFirmwareUpdate(MainWindowInterface(), state_);
  StartFailure missing;
  missing.not_found = true;
  EXPECT_EQ(ClosedConsoleLines(),
            (Lines{"xterm -hold -e ./vorlax -k", TerminalFailureLine(missing),
                   "xterm -hold -e ./vorlax -f --IN /data/fw.hex", TerminalFailureLine(missing)}));
  EXPECT_NE(TerminalFailureLine(missing).find("xterm"), std::string::npos);
  EXPECT_EQ(MessageCount(), 0);
}

TEST_F(TerminalLaunchTest, AFirmwareFileOfAnyNameReachesTheTerminalWithItsBytes) {
  PathGuard path(FakeXtermPath());
  mkdir("tools", 0755);
  state_.tool_directory = dir_ + "/tools/";
  const std::string tools = RealPath(dir_ + "/tools");
  for (const std::string file : {"/data/\xCE\xA9.hex", "/data/caf\xE9.hex"}) {
    SCOPED_TRACE(file);
    dialogs_.chosen.push_back(file);
    StartFirmwareUpdate(MainWindowInterface(), state_);
    EXPECT_EQ(state_.settings.last_firmware, file);
    EXPECT_EQ(WaitForXtermStarts(1),
              (Lines{tools + "\n-hold\n-e\n" + ToolProgram(state_.tool_directory) + "\n-f\n--IN\n" +
                     file + "\n"}));
    ASSERT_EQ(std::system(("rm -f '" + dir_ + "'/xterm.*.log").c_str()), 0);
    detached_.Clear();
  }
  EXPECT_EQ(MessageCount(), 0);
}

}  // namespace
}  // namespace vorlax::gui::testing
