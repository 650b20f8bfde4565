// The tool runner against scripted tools and the recording window: the start of the tool or
// why not, the echo of a run, the probe, the choice of the tool directory and the firmware
// chooser that remembers its file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "app/app_state.h"
#include "app/termination.h"
#include "app/widget_ids.h"
#include "tool/reading_loop.h"
#include "tool/tool_runner.h"
#include "../support/recording_window.h"

namespace vorlax {
namespace {

using Lines = std::vector<std::string>;
using testing::RecordingWindow;
using testing::ScratchDirectory;

class ToolRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override { App() = AppState(); }
  void TearDown() override { SetTerminationRequested(false); }
  ScratchDirectory dir_;
  RecordingWindow window_;
};

TEST_F(ToolRunnerTest, ARunEchoesOutputAndNonEmptyErrorLinesThenTwoEmptyLines) {
  dir_.WriteTool("printf 'out'; echo ' more'; echo >&2; echo 'bad' >&2\n");
  RunTool(window_, CommandLine("--x"));
  EXPECT_EQ(window_.ConsoleLines(), (Lines{"out more", "bad", "", ""}));
  EXPECT_GT(window_.pumps, 0);
}

// The first close request of a run is discarded with a console line saying what a second one
// does; the second (in the same pump or a later one) ends the run as a termination signal does
// and asks for the orderly end.
TEST_F(ToolRunnerTest, TheSecondCloseRequestOfARunStopsItAndTheFirstSaysSo) {
  const struct {
    const char* name;
    const char* tool;
    std::vector<int> close_requests;  // reported by the pumps after "running" is shown
    Lines lines;
    bool termination;
  } cases[] = {
      {"one close, the tool ends by itself",
       "echo running\nsleep 1\necho done\n",
       {1},
       {"running", kCloseAgainText, "done", "", ""},
       false},
      {"two closes, the tool never ends",
       "echo running\nexec sleep 300\n",
       {1, 0, 1},
       {"running", kCloseAgainText, "", ""},
       true},
      {"a double click on the close button",
       "echo running\nexec sleep 300\n",
       {2},
       {"running", kCloseAgainText, "", ""},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetTerminationRequested(false);
    dir_.WriteTool(c.tool);
    RecordingWindow window;
    bool queued = false;
    window.on_pump = [&] {
      const Lines shown = window.ConsoleLines();
      if (queued || std::find(shown.begin(), shown.end(), "running") == shown.end()) return;
      window.close_requests.assign(c.close_requests.begin(), c.close_requests.end());
      queued = true;
    };
    RunTool(window, CommandLine());
    EXPECT_EQ(window.ConsoleLines(), c.lines);
    EXPECT_EQ(TerminationRequested(), c.termination);
  }
}

TEST_F(ToolRunnerTest, TheProbeLeavesTheWindowAloneAndSaysWhenTheToolIsMissing) {
  dir_.WriteTool("echo 'vorlax 1.0'\n");
  ProbeTool(window_);
  EXPECT_EQ(window_.ConsoleLines(), (Lines{"vorlax 1.0"}));
  EXPECT_EQ(window_.pumps, 0);
  RecordingWindow missing;
  SetToolDirectory(dir_.path() + "/nothing/");
  ProbeTool(missing);
  EXPECT_EQ(missing.ConsoleLines(),
            (Lines{"vorlax not found!",
                   "Set the folder that holds vorlax with \"Select\" on the Settings tab."}));
  EXPECT_TRUE(missing.Calls("message ").empty());
}

TEST_F(ToolRunnerTest, AMissingToolNamesTheInstalledSimulatorsFolder) {
  App().simulator_folder = "/usr/libexec/vorlaxgui/";
  SetToolDirectory(dir_.path() + "/nothing/");
  ProbeTool(window_);
  const Lines lines = window_.ConsoleLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "vorlax not found!");
  EXPECT_EQ(lines[3], "/usr/libexec/vorlaxgui/");
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
}

TEST_F(ToolRunnerTest, AChosenFolderBecomesTheToolDirectoryAndTheEntrysText) {
  const struct {
    const char* what;
    std::string before;
    std::string preset;
    std::string chosen;
    std::string after;
  } cases[] = {
      {"chosen", "/opt/vorlax", "/opt/vorlax/", "/some/dir", "/some/dir/"},
      {"cancelled", "/opt/vorlax/", "/opt/vorlax/", "", "/opt/vorlax/"},
      {"no directory yet", "", "", "/x", "/x/"},
      {"refused", "/opt/", "/opt/", "/\xCE\xA9", "/opt/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingWindow window;
    SetToolDirectory(c.before);
    window.SetText(kToolPathEntry, c.before);
    window.chosen = {c.chosen};
    SelectToolDirectory(window);
    ASSERT_EQ(window.chooser_requests.size(), 1u);
    EXPECT_EQ(window.chooser_requests[0].mode, ChooserMode::kFolder);
    EXPECT_EQ(window.chooser_requests[0].preset, c.preset);
    EXPECT_EQ(ToolDirectory(), c.after);
    EXPECT_EQ(window.Text(kToolPathEntry), c.after);
  }
}

TEST_F(ToolRunnerTest, TheFirmwareChooserStartsAtTheLastFirmwareAndCancelStartsNothing) {
  App().settings.last_firmware = "/fw/old.hex";
  StartFirmwareUpdate(window_);
  ASSERT_EQ(window_.chooser_requests.size(), 1u);
  EXPECT_EQ(window_.chooser_requests[0].title,
            "Please select the HEX-File for the Brenner8 firmware!");
  EXPECT_EQ(window_.chooser_requests[0].preset, "/fw/old.hex");
  EXPECT_EQ(App().settings.last_firmware, "/fw/old.hex");
}

// The one start of the tool for every captured run: a tool that starts, one that is not found
// (the caller's box, or nothing when the caller tells it), and one that is found but cannot be
// executed (a console line with the system's reason).
TEST_F(ToolRunnerTest, AToolThatStartsIsHandedOverAndNothingIsShown) {
  dir_.WriteTool("echo started\n");
  ToolStart start = StartToolOrReport(window_, CommandLine(), kCaptureOutput, "never shown");
  ASSERT_NE(start.child, nullptr);
  EXPECT_FALSE(start.not_found);
  std::string output;
  ReadingHooks hooks;
  hooks.output_chunk = [&](std::string_view chunk) { output += chunk; };
  EXPECT_EQ(ReadUntilEnd(*start.child, hooks), RunEnd::kEnded);
  EXPECT_EQ(output, "started\n");
  EXPECT_TRUE(window_.calls.empty());
}

TEST_F(ToolRunnerTest, AToolThatIsNotFoundGetsTheCallersBoxOrNothing) {
  dir_.WriteTool("echo never\n");
  unlink((dir_.path() + "/vorlax").c_str());
  const struct {
    const char* message;
    Lines calls;
  } cases[] = {
      {"The program is not there", {"message Error!: The program is not there"}},
      {nullptr, {}},
  };
  for (const auto& c : cases) {
    RecordingWindow window;
    ToolStart start = StartToolOrReport(window, CommandLine(), kCaptureOutput, c.message);
    EXPECT_EQ(start.child, nullptr);
    EXPECT_TRUE(start.not_found);
    EXPECT_EQ(window.calls, c.calls);
  }
}

TEST_F(ToolRunnerTest, AToolThatCannotBeExecutedGetsTheReasonInTheConsole) {
  dir_.Write("vorlax", "#!/nonexistent/interpreter\n", 0755);
  SetToolDirectory(dir_.path() + "/");
  ToolStart start =
      StartToolOrReport(window_, CommandLine(), kCaptureOutput | kCaptureErrors, "not shown");
  EXPECT_EQ(start.child, nullptr);
  EXPECT_FALSE(start.not_found);
  const Lines lines = window_.ConsoleLines();
  ASSERT_EQ(lines.size(), 1u);
  // What the system said (its words depend on the locale).
  const std::string prefix = "vorlax could not be started: ";
  EXPECT_EQ(lines[0].rfind(prefix, 0), 0u) << lines[0];
  EXPECT_GT(lines[0].size(), prefix.size()) << lines[0];
  EXPECT_EQ(window_.Calls("message"), Lines{});
}

}  // namespace
}  // namespace vorlax
