// SPDX-License-Identifier: GPL-2.0-or-later
// The tool runner with small shell scripts as the tool: what reaches the console and in which
// order, the lookup of the tool, and events during a run.
#include <gdk/gdk.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../support/files.h"
#include "../support/path_variable.h"
#include "base/app_state.h"
#include "base/text.h"
#include "base/termination.h"
#include "base/widget_ids.h"
#include "base/window.h"
#include "gui/console_view.h"
#include "gui/dialogs.h"
#include "gui/events.h"
#include "gui/main_window.h"
#include "gui/widgets.h"
#include "console_picture.h"
#include "gui/window.h"
#include "gui_fixture.h"
#include "selection/autodetect.h"
#include "selection/device_sync.h"
#include "support/widget_readers.h"
#include "tool/command_line.h"
#include "tool/tool_folder.h"
#include "tool/tool_runner.h"

namespace vorlax::gui::testing {
namespace {

// The scripts wait for files that the test creates once it has seen what came before, so that
// the order of output and error lines does not depend on timing. Bounded: ten seconds at most.
const char* const kWaitFor =
    "wait_for() { n=0; while [ ! -e \"$1\" ] && [ $n -lt 1000 ]; do sleep 0.01; "
    "n=$((n+1)); done; }\n";

bool ConsoleHasLine(const std::string& text) {
  for (size_t i = 0; i < Console().LineCount(); ++i)
    if (Console().Line(i) == text) return true;
  return false;
}

// Runs inside RunTool's event pumping: each step waits for its condition, then acts.
class Conductor {
 public:
  struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
  };
  explicit Conductor(std::vector<Step> steps) : steps_(std::move(steps)) {
    source_ = g_timeout_add(5, &Conductor::Tick, this);
  }
  ~Conductor() {
    if (source_) g_source_remove(source_);
  }
  size_t done() const { return next_; }

 private:
  static gboolean Tick(gpointer data) {
    auto* self = static_cast<Conductor*>(data);
    while (self->next_ < self->steps_.size() && self->steps_[self->next_].ready()) {
      self->steps_[self->next_].act();
      ++self->next_;
    }
    if (self->next_ < self->steps_.size()) return TRUE;
    self->source_ = 0;
    return FALSE;
  }
  std::vector<Step> steps_;
  size_t next_ = 0;
  guint source_ = 0;
};

class ToolRunnerTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    BuildWindowOnly();
    ClearEventQueue();
  }
  // The tool in the working directory, which becomes the tool directory.
  void WriteTool(const std::string& body) {
    WriteScript("vorlax", body);
    state_.tool_directory = dir_ + "/";
  }
  void Touch(const std::string& name) { WriteFile(name, ""); }
  int MessageCount() const { return dialogs_.Count(DialogCall::kMessage); }
};

using Lines = std::vector<std::string>;
using test_support::PathGuard;
using test_support::RealPath;

TEST_F(ToolRunnerTest, LastLineWithoutLineFeedIsEndedByTheFirstClosingLine) {
  WriteTool("printf 'first\\nlast'\n");
  RunTool(MainWindowInterface(), state_, CommandLine(" --erase "));
  EXPECT_EQ(ConsoleLines(), (Lines{ToolEcho("--erase"), "first", "last", "", ""}));
  EXPECT_EQ(MessageCount(), 0);
}

TEST_F(ToolRunnerTest, ToolGetsTheSplitArgumentsInItsDirectory) {
  mkdir("tools", 0755);
  WriteScript("tools/vorlax", "pwd -P\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n");
  state_.tool_directory = dir_ + "/tools/";
  RunTool(MainWindowInterface(), state_,
          CommandLine(" --write --SOCKET 28 -F16  --IN ").AddQuoted("/home/u/my file.hex"));
  // The command line wraps at 80 characters as every console line does.
  const std::string echo =
      dir_ + "/tools/vorlax --write --SOCKET 28 -F16 --IN '/home/u/my file.hex'";
  EXPECT_EQ(ConsoleLines(),
            (Lines{echo.substr(0, 80), echo.substr(80), RealPath(dir_ + "/tools"), "[--write]",
                   "[--SOCKET]", "[28]", "[-F16]", "[--IN]", "[/home/u/my file.hex]", "", "", ""}));
}

TEST_F(ToolRunnerTest, OutputWrittenJustBeforeExitIsShownInFull) {
  // Far more than one pipe or buffer holds, written in one go right before the end.
  WriteTool("seq 1 30000\n");
  RunTool(MainWindowInterface(), state_, CommandLine());
  Lines lines = ConsoleLines();
  ASSERT_EQ(lines.size(), 30004u);
  EXPECT_EQ(lines[0], ToolEcho());
  for (int i = 0; i < 30000; ++i) ASSERT_EQ(lines[i + 1], std::to_string(i + 1)) << "line " << i;
  // The open line after the last output line, and the two closing lines.
  EXPECT_EQ(lines[30001], "");
  EXPECT_EQ(lines[30002], "");
  EXPECT_EQ(lines[30003], "");
}

// The toolkit's busy pointer over the window while any kind of run is on, the normal one after.
TEST_F(ToolRunnerTest, TheWindowShowsTheBusyPointerDuringEveryKindOfRun) {
  WriteTool(std::string(kWaitFor) + "echo Database listing\necho running\nwait_for go\n");
  auto pointer = [] {
    GdkCursor* cursor = gdk_window_get_cursor(gtk_widget_get_window(MainWindow()));
    return cursor ? static_cast<int>(gdk_cursor_get_cursor_type(cursor)) : -1;
  };
  ASSERT_EQ(pointer(), -1);
  for (const ToolRunKind& run : EveryKindOfRun()) {
    SCOPED_TRACE(run.name);
    unlink("go");
    int during = -2;
    Conductor conductor({{[] { return ConsoleHasLine("running"); },
                          [&] {
                            during = pointer();
                            Touch("go");
                          }}});
    run.run();
    ASSERT_EQ(conductor.done(), 1u);
    EXPECT_EQ(during, GDK_WATCH);
    EXPECT_EQ(pointer(), -1);
  }
}

TEST_F(ToolRunnerTest, ErrorLineContinuesAnUnfinishedOutputLine) {
  WriteTool(std::string(kWaitFor) +
            "printf 'partial'\nwait_for go1\necho ' error' >&2\nwait_for go2\necho ' more'\n");
  Conductor conductor({
      {[] { return ConsoleHasLine("partial"); }, [this] { Touch("go1"); }},
      {[] { return ConsoleHasLine("partial error"); }, [this] { Touch("go2"); }},
  });
  RunTool(MainWindowInterface(), state_, CommandLine());
  EXPECT_EQ(conductor.done(), 2u);
  EXPECT_EQ(ConsoleLines(), (Lines{ToolEcho(), "partial error", " more", "", "", ""}));
}

TEST_F(ToolRunnerTest, EmptyErrorLineAddsNothing) {
  WriteTool("echo out\necho >&2\necho >&2\necho err >&2\n");
  RunTool(MainWindowInterface(), state_, CommandLine());
  EXPECT_EQ(ConsoleLines(), (Lines{ToolEcho(), "out", "err", "", "", ""}));
}

TEST_F(ToolRunnerTest, OutputAndErrorLinesInterleaveInTheOrderWritten) {
  WriteTool(std::string(kWaitFor) +
            "echo out1\nwait_for g1\necho err1 >&2\nwait_for g2\n"
            "echo out2\nwait_for g3\necho err2 >&2\nwait_for g4\necho out3\n");
  Conductor conductor({
      {[] { return ConsoleHasLine("out1"); }, [this] { Touch("g1"); }},
      {[] { return ConsoleHasLine("err1"); }, [this] { Touch("g2"); }},
      {[] { return ConsoleHasLine("out2"); }, [this] { Touch("g3"); }},
      {[] { return ConsoleHasLine("err2"); }, [this] { Touch("g4"); }},
  });
  RunTool(MainWindowInterface(), state_, CommandLine());
  EXPECT_EQ(conductor.done(), 4u);
  EXPECT_EQ(ConsoleLines(),
            (Lines{ToolEcho(), "out1", "err1", "out2", "err2", "out3", "", "", ""}));
}

TEST_F(ToolRunnerTest, ErrorLinesLeftAtTheEndAreShownBeforeTheClosingLines) {
  // Many error lines at once and a last one without line feed, then the end: nothing is lost.
  std::string expected_errors;
  Lines expected;
  for (int i = 1; i <= 40; ++i) {
    expected_errors += "e" + std::to_string(i) + "\\n";
    expected.push_back("e" + std::to_string(i));
  }
  WriteTool("printf '" + expected_errors + "tail' >&2\n");
  expected.insert(expected.begin(), ToolEcho());
  expected.insert(expected.end(), {"tail", "", "", ""});
  RunTool(MainWindowInterface(), state_, CommandLine());
  EXPECT_EQ(ConsoleLines(), expected);
}

TEST_F(ToolRunnerTest, ToolThatClosesItsOutputIsWaitedFor) {
  WriteTool("exec >&-\nsleep 0.5\necho late >&2\ntouch finished\n");
  RunTool(MainWindowInterface(), state_, CommandLine());
  EXPECT_EQ(access("finished", F_OK), 0);  // the run ended only after the tool
  EXPECT_EQ(ConsoleLines(), (Lines{ToolEcho(), "late", "", "", ""}));
}

// The box, and in the console the folder where the tool was looked for: the working
// directory for the default ".".
TEST_F(ToolRunnerTest, MissingToolShowsTheBoxAndWhereItWasLookedFor) {
  ASSERT_EQ(state_.tool_directory, ".");
  RunTool(MainWindowInterface(), state_, CommandLine(" --erase "));
  ASSERT_EQ(MessageCount(), 1);
  EXPECT_EQ(dialogs_.calls[0].title, "Error!");
  EXPECT_EQ(dialogs_.calls[0].text,
            "The Program 'vorlax' can not be found! Please check your Path!");
  EXPECT_EQ(ClosedConsoleLines(), (Lines{"vorlax was looked for in: " + dir_ + "/"}));
}

TEST_F(ToolRunnerTest, ToolFilesThatAreNoProgramCountAsNotFound) {
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"empty executable file", [this] { WriteFile("vorlax", "", 0755); }},
      {"not executable", [this] { WriteFile("vorlax", "#!/bin/sh\necho hello\n", 0644); }},
      {"directory", [] { mkdir("vorlax", 0755); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(std::system("rm -rf vorlax"), 0);
    c.make();
    dialogs_.calls.clear();
    RunTool(MainWindowInterface(), state_, CommandLine());
    ASSERT_EQ(MessageCount(), 1);
    EXPECT_EQ(dialogs_.calls[0].text,
              "The Program 'vorlax' can not be found! Please check your Path!");
    EXPECT_EQ(ClosedConsoleLines().back(), "vorlax was looked for in: " + dir_ + "/");
  }
}

TEST_F(ToolRunnerTest, ProbeReportsMissingToolInTheConsoleOnly) {
  ProbeTool(MainWindowInterface(), state_);
  EXPECT_EQ(ConsoleLines(),
            (Lines{"vorlax not found!", "vorlax was looked for in: " + dir_ + "/",
                   "Set the folder that holds vorlax with \"Select\" on the Settings tab.", ""}));
  EXPECT_EQ(dialogs_.calls.size(), 0u);
}

TEST_F(ToolRunnerTest, ProbeRunsTheToolWithoutArgumentsAndAddsNoClosingLines) {
  WriteTool("echo \"arguments: $#\"\nprintf 'no line feed' >&2\n");
  ProbeTool(MainWindowInterface(), state_);
  EXPECT_EQ(ConsoleLines(), (Lines{ToolEcho(), "arguments: 0", "no line feed", ""}));
}

TEST_F(ToolRunnerTest, EmptyToolDirectoryFindsTheToolOnPath) {
  mkdir("bin1", 0755);
  mkdir("bin2", 0755);
  WriteScript("bin2/vorlax", "echo from bin2\npwd -P\n");
  WriteScript("vorlax", "echo from the working directory\n");
  PathGuard path(":" + dir_ + "/bin1::" + dir_ + "/bin2:/usr/bin:/bin");
  state_.tool_directory = "";
  RunTool(MainWindowInterface(), state_, CommandLine());
  EXPECT_EQ(MessageCount(), 0);
  // Found on PATH: started, and echoed, by its bare name.
  EXPECT_EQ(ConsoleLines(), (Lines{"vorlax", "from bin2", RealPath(dir_), "", "", ""}));
}

TEST_F(ToolRunnerTest, RelativeToolDirectoryIsTakenFromOurWorkingDirectory) {
  mkdir("sub", 0755);
  WriteScript("sub/vorlax", "pwd -P\n");
  state_.tool_directory = "sub";
  RunTool(MainWindowInterface(), state_, CommandLine());
  EXPECT_EQ(MessageCount(), 0);
  EXPECT_EQ(ConsoleLines(), (Lines{dir_ + "/sub/vorlax", RealPath(dir_ + "/sub"), "", "", ""}));
  EXPECT_EQ(state_.tool_directory, "sub");  // the setting itself stays as it was
}

TEST_F(ToolRunnerTest, EventsDuringARunAreDiscarded) {
  // Every start of the tool leaves a line in starts.log.
  WriteTool(std::string(kWaitFor) + "echo start >> '" + dir_ +
            "/starts.log'\necho running\nwait_for poked\nsleep 1\necho done\n");
  Conductor conductor({
      {[] { return ConsoleHasLine("running"); },
       [this] {
         gtk_button_clicked(GTK_BUTTON(WidgetHandle(kWriteButton)));
         // A close request as the window manager sends it.
         GdkEvent* event = gdk_event_new(GDK_DELETE);
         event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(MainWindow())));
         event->any.send_event = TRUE;
         gdk_event_put(event);
         gdk_event_free(event);
         Touch("poked");
       }},
  });
  RunTool(MainWindowInterface(), state_, CommandLine());
  ASSERT_EQ(conductor.done(), 1u);
  // The close request asks whether to stop the run; unanswered, the run goes on to its end.
  EXPECT_EQ(dialogs_.Count(DialogCall::kStopQuestion), 1);
  EXPECT_EQ(ConsoleLines(), (Lines{ToolEcho(), "running", "done", "", "", ""}));
  EXPECT_EQ(ReadFile("starts.log"), "start\n");
  EXPECT_FALSE(TerminationRequested());

  // Only the scroll bar may have moved since (the closing lines); no click, no close request.
  ProcessToolkitWork();
  for (int n = QueuedEventCount(); n > 0; --n) {
    AppEvent event = PollEvent();
    EXPECT_NE(event.kind, kEventClose);
    EXPECT_FALSE(event.kind == kEventWidget && event.object == kWriteButton);
    QueueEvent(event);  // back at the tail, keeping the order
  }
  EXPECT_TRUE(PumpAndDispatch());                // no close request is dispatched
  EXPECT_EQ(ReadFile("starts.log"), "start\n");  // and no second run started
  EXPECT_EQ(MessageCount(), 0);
}

// A close request as the window manager sends it, through the toolkit's queue.
void PutCloseRequest() {
  GdkEvent* event = gdk_event_new(GDK_DELETE);
  event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(MainWindow())));
  event->any.send_event = TRUE;
  gdk_event_put(event);
  gdk_event_free(event);
}

// The real question box that a close request during a run opens, while it is open.
GtkWidget* OpenStopQuestion() {
  GtkWidget* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    GtkWidget* window = GTK_WIDGET(w->data);
    const char* title = gtk_window_get_title(GTK_WINDOW(window));
    if (GTK_IS_MESSAGE_DIALOG(window) && gtk_widget_get_visible(window) && title &&
        std::string(title) == kStopQuestionTitle) {
      EXPECT_EQ(found, nullptr) << "more than one question box is open";
      found = window;
    }
  }
  g_list_free(windows);
  return found;
}

// The button of the open question box for a response.
GtkWidget* StopQuestionButton(int response) {
  GtkWidget* dialog = OpenStopQuestion();
  return dialog ? gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), response) : nullptr;
}

void WaitForTheGroupToEnd(int pid) {
  bool gone = false;
  for (int i = 0; i < 3000 && !gone; ++i) {
    gone = kill(-pid, 0) != 0;
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(gone) << "the tool's group is still there";
}

// In every kind of run, a double click on the close button opens one question box (with the
// focus on the answer that keeps the run going); its Stop answer ends a tool that never ends,
// with its group, and asks for the user's orderly end; a sync cut short so keeps the device list.
TEST_F(ToolRunnerTest, StopInTheCloseQuestionEndsAHungRunOfEveryKind) {
  SetDialogBackend(GtkDialogBackend());
  const std::vector<ToolRunKind> runs = EveryKindOfRun();
  for (const auto& r : runs) {
    SCOPED_TRACE(r.name);
    ReleaseConsole();
    SetTerminationRequested(false);
    state_.devices = {DeviceEntry{"PIC16F84A", 18, "PIC16"}};
    unlink("tool.pid");
    WriteTool(
        "echo $$ > tool.pid.new && mv tool.pid.new tool.pid\necho running\n"
        "sleep 300 &\nwait\n");
    bool focus_kept_the_run = false;
    Conductor conductor({
        {[] { return ConsoleHasLine("running"); },
         [] {
           PutCloseRequest();
           PutCloseRequest();
         }},
        // Given time for both requests to be taken: one box, whatever came after it.
        {[] { return OpenStopQuestion() != nullptr; }, [] {}},
        {[] {
           static int ticks = 0;
           return ++ticks % 40 == 0;
         },
         [&focus_kept_the_run] {
           GtkWidget* dialog = OpenStopQuestion();
           ASSERT_NE(dialog, nullptr);
           focus_kept_the_run =
               gtk_window_get_focus(GTK_WINDOW(dialog)) == StopQuestionButton(GTK_RESPONSE_CANCEL);
           gtk_button_clicked(GTK_BUTTON(StopQuestionButton(1)));
         }},
    });
    r.run();
    EXPECT_EQ(conductor.done(), 3u);
    EXPECT_TRUE(focus_kept_the_run);
    EXPECT_TRUE(TerminationRequested());
    EXPECT_TRUE(EndIsTheUsers());
    EXPECT_EQ(OpenStopQuestion(), nullptr);
    const int pid = atoi(ReadFile("tool.pid").c_str());
    ASSERT_GT(pid, 0);
    WaitForTheGroupToEnd(pid);
    ASSERT_EQ(state_.devices.size(), 1u);
    EXPECT_EQ(state_.devices[0].name, "PIC16F84A");
  }
}

// The default answer keeps the run going to its own end; a box still open when the run has
// ended by itself then just ends the program in order when Stop is chosen.
TEST_F(ToolRunnerTest, TheCloseQuestionKeepsTheRunByDefaultAndMayOutliveIt) {
  SetDialogBackend(GtkDialogBackend());
  WriteTool(std::string(kWaitFor) + "echo running\nwait_for go-on\necho done\n");
  Conductor keep({
      {[] { return ConsoleHasLine("running"); }, PutCloseRequest},
      {[] { return OpenStopQuestion() != nullptr; },
       [] { gtk_widget_activate(gtk_window_get_focus(GTK_WINDOW(OpenStopQuestion()))); }},
      {[] { return OpenStopQuestion() == nullptr; }, [this] { Touch("go-on"); }},
  });
  RunTool(MainWindowInterface(), state_, CommandLine());
  EXPECT_EQ(keep.done(), 3u);
  EXPECT_EQ(ConsoleLines(), (Lines{ToolEcho(), "running", "done", "", "", ""}));
  EXPECT_FALSE(TerminationRequested());

  unlink("go-on");
  ReleaseConsole();
  Conductor outlive({
      {[] { return ConsoleHasLine("running"); }, PutCloseRequest},
      {[] { return OpenStopQuestion() != nullptr; }, [this] { Touch("go-on"); }},
  });
  RunTool(MainWindowInterface(), state_, CommandLine());
  EXPECT_EQ(outlive.done(), 2u);
  ASSERT_NE(OpenStopQuestion(), nullptr) << "the box went with the run";
  EXPECT_FALSE(TerminationRequested());
  gtk_button_clicked(GTK_BUTTON(StopQuestionButton(1)));
  EXPECT_TRUE(TerminationRequested());
  EXPECT_TRUE(EndIsTheUsers());
}

// A tool that is found but cannot be executed gets a console line with the reason; "not
// found" stays for the lookup's own failure.
TEST_F(ToolRunnerTest, ToolThatCannotBeExecutedGetsTheReason) {
  const struct {
    const char* name;
    std::string content;
  } cases[] = {
      {"no program", std::string("\x7f"
                                 "ELF\x02\x01\x01 not really a program\n")},
      {"missing interpreter", "#!/nonexistent/interpreter\necho never\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReleaseConsole();
    WriteFile("vorlax", c.content, 0755);
    state_.tool_directory = dir_ + "/";
    RunTool(MainWindowInterface(), state_, CommandLine(" --erase "));
    ProbeTool(MainWindowInterface(), state_);
    EXPECT_EQ(MessageCount(), 0);
    Lines lines = ClosedConsoleLines();
    ASSERT_EQ(lines.size(), 6u);
    // What was tried, and why it could not run.
    EXPECT_EQ(lines[0], ToolEcho("--erase"));
    EXPECT_EQ(lines[1].rfind("vorlax could not be started: ", 0), 0u) << lines[1];
    EXPECT_GT(lines[1].size(), std::string("vorlax could not be started: ").size());
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "");
    // The probe says the same, without the closing lines.
    EXPECT_EQ(lines[4], ToolEcho());
    EXPECT_EQ(lines[5], lines[1]);
  }
}

// The pixels of console row `row` from the top of its capitals to its base line.
std::string RowPixels(GdkPixbuf* picture, int row) {
  std::string pixels;
  const int stride = gdk_pixbuf_get_rowstride(picture);
  const int bytes = gdk_pixbuf_get_width(picture) * gdk_pixbuf_get_n_channels(picture);
  for (int y = row * 12 + 2; y < row * 12 + 11; ++y)
    pixels.append(reinterpret_cast<const char*>(gdk_pixbuf_get_pixels(picture)) + y * stride,
                  static_cast<size_t>(bytes));
  return pixels;
}

TEST_F(ToolRunnerTest, TheConsoleDrawsUtf8AndIso8859_15LinesOfTheToolAlike) {
  // The same line twice, in UTF-8 and in ISO-8859-15 (capitals: nothing reaches the next row).
  WriteTool("printf 'READ OK INTO \\303\\274.HEX\\n'\nprintf 'READ OK INTO \\374.HEX\\n'\n");
  RunTool(MainWindowInterface(), state_, CommandLine(" --read "));
  ASSERT_EQ(ClosedConsoleLines(), (Lines{ToolEcho("--read"), "READ OK INTO \xC3\xBC.HEX",
                                         "READ OK INTO \xC3\xBC.HEX", "", ""}));
  // What the line looked like when UTF-8 was taken as ISO-8859-15, drawn below for comparison.
  AppendLine("READ OK INTO \xC3\x83\xC2\xBC.HEX");
  GdkPixbuf* picture = ConsolePicture();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(RowPixels(picture, 1), RowPixels(picture, 2));
  EXPECT_NE(RowPixels(picture, 1), RowPixels(picture, 5));
}

// Lines in other scripts, as the tool prints them, drawn whole: read back from the window as
// the X server shows it, each differs from a line of as many "?" and from an empty row. (The
// test machine has fonts for these scripts; Japanese needs a CJK font, which it may lack.)
TEST_F(ToolRunnerTest, TheConsoleDrawsEveryScriptTheToolPrints) {
  const struct {
    const char* what;
    std::string line;
  } lines[] = {
      {"Cyrillic", "\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2 \xD0\x9C\xD0\x98\xD0\xA0"},
      {"Greek", "\xCE\x93\xCE\x95\xCE\x99\xCE\x91 \xCE\xA3\xCE\x9F\xCE\xA5"},
  };
  std::string script;
  for (const auto& l : lines) script += "printf '%s\\n' '" + l.line + "'\n";
  WriteTool(script);
  RunTool(MainWindowInterface(), state_, CommandLine(" --read "));
  for (const auto& l : lines)
    AppendLine(std::string(static_cast<size_t>(g_utf8_strlen(l.line.c_str(), -1)), '?'));
  SettleLikeTheEventLoop(state_);
  GdkPixbuf* shown = ShownConsolePicture();
  ASSERT_NE(shown, nullptr);
  const std::string empty = RowPixels(shown, 11);
  SCOPED_TRACE("rows with ink: " + InkedRows(shown));
  for (size_t i = 0; i < std::size(lines); ++i) {
    SCOPED_TRACE(lines[i].what);
    // Below the run's command line.
    const int row = static_cast<int>(i) + 1;
    EXPECT_EQ(std::string(Console().Line(static_cast<size_t>(row))), lines[i].line);
    EXPECT_NE(RowPixels(shown, row), empty);
    EXPECT_NE(RowPixels(shown, row),
              RowPixels(shown, row + static_cast<int>(std::size(lines)) + 2));
  }
  g_object_unref(shown);
}

}  // namespace
}  // namespace vorlax::gui::testing
