// SPDX-License-Identifier: GPL-2.0-or-later
// The tool runner against scripted tools and the recording window: the start of the tool or
// why not, the echo of a run, the probe, and the tool directory's program reached by its bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "base/app_state.h"
#include "base/termination.h"
#include "tool/reading_loop.h"
#include "tool/tool_folder.h"
#include "tool/tool_runner.h"
#include "../support/recording_window.h"

namespace vorlax {
namespace {

using Lines = std::vector<std::string>;
using testing::RecordingWindow;
using testing::ScratchDirectory;
using testing::ToolEcho;

class ToolRunnerTest : public ::testing::Test {
 protected:
  void TearDown() override { SetTerminationRequested(false); }
  ScratchDirectory dir_;
  RecordingWindow window_;
  AppState state_;
};

TEST_F(ToolRunnerTest, ARunEchoesOutputAndNonEmptyErrorLinesThenTwoEmptyLines) {
  dir_.WriteTool("printf 'out'; echo ' more'; echo >&2; echo 'bad' >&2\n", state_);
  RunTool(window_, state_, CommandLine("--x"));
  EXPECT_EQ(window_.ConsoleLines(), (Lines{ToolEcho(state_, "--x"), "out more", "bad", "", ""}));
  EXPECT_GT(window_.pumps, 0);
}

// A run starts at the end of the console, wherever the user had scrolled it, so that what the
// tool says last is in view when it ends.
TEST_F(ToolRunnerTest, ARunShowsTheEndOfTheConsoleBeforeItsCommandLine) {
  for (int i = 0; i < 30; ++i) window_.AppendLine("earlier " + std::to_string(i));
  window_.ScrollConsole(3);
  dir_.WriteTool("echo 'Compare OK'\n", state_);
  int ends_before_echo = -1;
  window_.on_pump = [&] {
    if (ends_before_echo < 0) ends_before_echo = window_.console_ends_shown;
  };
  RunTool(window_, state_, CommandLine("--compare"));
  EXPECT_EQ(ends_before_echo, 1);
  const ConsoleDrawPlan plan = window_.console.PlanRedraw();
  EXPECT_EQ(plan.first_line + plan.row_count, window_.console.LineCount());
  EXPECT_EQ(window_.console.Line(plan.first_line + 8), "Compare OK");
}

// Every captured run shows the busy pointer from its start to its end; a tool that is not
// there starts no run.
TEST_F(ToolRunnerTest, ARunIsBusyFromItsStartToItsEnd) {
  dir_.WriteTool("echo running\n", state_);
  std::vector<bool> during;
  window_.on_pump = [&] {
    if (during.empty()) during = window_.busy;
  };
  RunTool(window_, state_, CommandLine("--erase"));
  EXPECT_EQ(during, std::vector<bool>{true});
  EXPECT_EQ(window_.busy, (std::vector<bool>{true, false}));

  RecordingWindow missing;
  unlink((dir_.path() + "/vorlax").c_str());
  RunTool(missing, state_, CommandLine("--erase"));
  ProbeTool(missing, state_);
  EXPECT_TRUE(missing.busy.empty());
}

TEST_F(ToolRunnerTest, OutputAndErrorLinesAreTakenAsUtf8OrIso8859_15EachOnItsOwn) {
  // One UTF-8 line and one ISO-8859-15 line on each stream; the UTF-8 output line comes in two
  // writes that cut its "ü" in half.
  dir_.WriteTool(
      "printf 'Read OK into /t/read \\303'; sleep 0.2; printf '\\274.hex\\n'\n"
      "printf 'Gr\\366\\337e\\n'\n"
      "printf 'Fehler: \\303\\244\\n' >&2; sleep 0.2\n"
      "printf 'Fehler: \\344\\n' >&2\n",
      state_);
  RunTool(window_, state_, CommandLine("--x"));
  EXPECT_EQ(window_.ConsoleLines(),
            (Lines{ToolEcho(state_, "--x"), "Read OK into /t/read \xC3\xBC.hex",
                   "Gr\xC3\xB6\xC3\x9F"
                   "e",
                   "Fehler: \xC3\xA4", "Fehler: \xC3\xA4", "", ""}));
}

// A close request during a run asks whether to stop the tool and quit, once however many
// requests come; the default answer lets the run go on to its end, Stop ends it as a
// termination signal does and asks for the user's orderly end.
TEST_F(ToolRunnerTest, ACloseRequestDuringARunAsksWhetherToStopIt) {
  const struct {
    const char* name;
    const char* tool;
    std::vector<int> close_requests;  // reported by the pumps after "running" is shown
    bool stop;                        // the answer
    Lines lines;
  } cases[] = {
      {"one close, kept running",
       "echo running\nsleep 1\necho done\n",
       {1},
       false,
       {"running", "done", "", ""}},
      {"a double click on the close button, kept running",
       "echo running\nsleep 1\necho done\n",
       {2},
       false,
       {"running", "done", "", ""}},
      {"closes in several pumps, kept running",
       "echo running\nsleep 1\necho done\n",
       {1, 0, 1, 1},
       false,
       {"running", "done", "", ""}},
      {"stopped, the tool never ends",
       "echo running\nexec sleep 300\n",
       {1},
       true,
       {"running", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetTerminationRequested(false);
    dir_.WriteTool(c.tool, state_);
    RecordingWindow window;
    window.stop_when_asked = c.stop;
    bool queued = false;
    window.on_pump = [&] {
      const Lines shown = window.ConsoleLines();
      if (queued || std::find(shown.begin(), shown.end(), "running") == shown.end()) return;
      window.close_requests.assign(c.close_requests.begin(), c.close_requests.end());
      queued = true;
    };
    RunTool(window, state_, CommandLine());
    Lines lines = {ToolEcho(state_)};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(window.ConsoleLines(), lines);
    EXPECT_EQ(window.Calls("stop question").size(), 1u);
    EXPECT_EQ(TerminationRequested(), c.stop);
    EXPECT_EQ(EndIsTheUsers(), c.stop);
  }
}

TEST_F(ToolRunnerTest, TheProbeKeepsTheWindowPaintedAndSaysWhenTheToolIsMissing) {
  dir_.WriteTool("echo 'vorlax 1.0'\n", state_);
  ProbeTool(window_, state_);
  EXPECT_EQ(window_.ConsoleLines(), (Lines{ToolEcho(state_), "vorlax 1.0"}));
  EXPECT_GT(window_.pumps, 0);
  RecordingWindow missing;
  state_.tool_directory = dir_.path() + "/nothing/";
  ProbeTool(missing, state_);
  EXPECT_EQ(missing.ConsoleLines(),
            (Lines{"vorlax not found!", "vorlax was looked for in: " + dir_.path() + "/nothing/",
                   "Set the folder that holds vorlax with \"Select\" on the Settings tab."}));
  EXPECT_TRUE(missing.Calls("message ").empty());
}

TEST_F(ToolRunnerTest, AMissingToolNamesTheInstalledSimulatorsFolder) {
  state_.simulator_folder = "/usr/libexec/vorlaxgui/";
  state_.tool_directory = dir_.path() + "/nothing/";
  ProbeTool(window_, state_);
  const Lines lines = window_.ConsoleLines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "vorlax not found!");
  EXPECT_EQ(lines[4], "/usr/libexec/vorlaxgui/");
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
}

// The one start of the tool for every captured run: a tool that starts, one that is not found
// (the caller's box, or nothing when the caller tells it), and one that is found but cannot be
// executed (a console line with the system's reason).
TEST_F(ToolRunnerTest, AToolThatStartsIsHandedOverAndOnlyItsCommandLineIsShown) {
  dir_.WriteTool("echo started\n", state_);
  ToolStart start =
      StartToolOrReport(window_, state_, CommandLine(), kCaptureOutput, "never shown");
  ASSERT_NE(start.child, nullptr);
  EXPECT_FALSE(start.not_found);
  std::string output;
  ReadingHooks hooks;
  hooks.output_chunk = [&](std::string_view chunk) { output += chunk; };
  EXPECT_EQ(ReadUntilEnd(*start.child, hooks), RunEnd::kEnded);
  EXPECT_EQ(output, "started\n");
  // Only the echo of the start: what it printed is the caller's.
  EXPECT_EQ(window_.calls, Lines{"line " + ToolEcho(state_)});
}

TEST_F(ToolRunnerTest, AToolThatIsNotFoundGetsTheCallersBoxOrNothing) {
  dir_.WriteTool("echo never\n", state_);
  unlink((dir_.path() + "/vorlax").c_str());
  const struct {
    const char* message;
    Lines calls;
  } cases[] = {
      {"The program is not there",
       {"line vorlax was looked for in: " + dir_.path() + "/",
        "message Error!: The program is not there"}},
      {nullptr, {}},
  };
  for (const auto& c : cases) {
    RecordingWindow window;
    ToolStart start = StartToolOrReport(window, state_, CommandLine(), kCaptureOutput, c.message);
    EXPECT_EQ(start.child, nullptr);
    EXPECT_TRUE(start.not_found);
    EXPECT_EQ(window.calls, c.calls);
  }
}

TEST_F(ToolRunnerTest, AToolThatCannotBeExecutedGetsTheReasonInTheConsole) {
  dir_.Write("vorlax", "#!/nonexistent/interpreter\n", 0755);
  state_.tool_directory = dir_.path() + "/";
  ToolStart start = StartToolOrReport(window_, state_, CommandLine(),
                                      kCaptureOutput | kCaptureErrors, "not shown");
  EXPECT_EQ(start.child, nullptr);
  EXPECT_FALSE(start.not_found);
  const Lines lines = window_.ConsoleLines();
  ASSERT_EQ(lines.size(), 2u);
  // What was tried, then what the system said (its words depend on the locale).
  EXPECT_EQ(lines[0], ToolEcho(state_));
  const std::string prefix = "vorlax could not be started: ";
  EXPECT_EQ(lines[1].rfind(prefix, 0), 0u) << lines[1];
  EXPECT_GT(lines[1].size(), prefix.size()) << lines[1];
  EXPECT_EQ(window_.Calls("message"), Lines{});
}

// A directory of the scratch directory holding a tool that prints where it runs.
void WriteToolInto(const ScratchDirectory& dir, const std::string& sub) {
  mkdir((dir.path() + "/" + sub).c_str(), 0755);
  dir.Write(sub + "/vorlax", "#!/bin/sh\necho \"ran in $(pwd)\"\n", 0755);
}

// Tool folders in several scripts, and one whose bytes are no UTF-8: the tool is started there
// and runs there, and what it prints shows as UTF-8.
TEST_F(ToolRunnerTest, AToolDirectoryOfAnyNameIsUsedWithItsBytes) {
  const struct {
    const char* what;
    std::string folder;
    std::string shown;  // the tool's line as the console shows it
  } cases[] = {
      {"Cyrillic", "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82\xD1\x8B",
       "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82\xD1\x8B"},
      {"Greek", "\xCE\xA9mega", "\xCE\xA9mega"},
      {"no UTF-8: its bytes taken as ISO-8859-15", "caf\xE9", "caf\xC3\xA9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingWindow window;
    WriteToolInto(dir_, c.folder);
    state_.tool_directory = dir_.path() + "/" + c.folder + "/";
    ProbeTool(window, state_);
    EXPECT_EQ(window.ConsoleLines(),
              (Lines{ToolEcho(state_), "ran in " + dir_.path() + "/" + c.shown}));
    // The terminal modes get the same program.
    EXPECT_EQ(ToolProgram(state_.tool_directory), dir_.path() + "/" + c.folder + "/vorlax");
  }
}

TEST_F(ToolRunnerTest, ARelativeToolDirectoryIsFoundBelowAWorkingDirectoryOfAnyName) {
  for (const std::string sub : {"j\xC3\xBCrgen", "\xE6\x97\xA5"}) {
    SCOPED_TRACE(sub);
    RecordingWindow window;
    mkdir((dir_.path() + "/" + sub).c_str(), 0755);
    WriteToolInto(dir_, sub + "/tool");
    ASSERT_EQ(chdir((dir_.path() + "/" + sub).c_str()), 0);
    state_.tool_directory = "tool";
    ProbeTool(window, state_);
    const std::string echo = ToolEcho(state_);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    EXPECT_EQ(window.ConsoleLines(), (Lines{echo, "ran in " + dir_.path() + "/" + sub + "/tool"}));
  }
}

}  // namespace
}  // namespace vorlax
