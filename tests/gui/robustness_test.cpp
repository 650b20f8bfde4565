// Hostile tools and hostile files: the program keeps working and loses nothing.
#include <gtk/gtk.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "app/app_state.h"
#include "app/application.h"
#include "app/dialogs.h"
#include "app/events.h"
#include "app/termination.h"
#include "app/widget_ids.h"
#include "app/widgets.h"
#include "gui_fixture.h"
#include "selection/autodetect.h"
#include "storage/device_sync.h"
#include "tool/command_line.h"
#include "tool/tool_runner.h"
#include "views/console_view.h"

namespace vorlax::testing {
namespace {

class RobustnessTest : public GuiTest {
 protected:
  void UseTool(const std::string& body) {
    WriteScript("vorlax", body);
    ToolDirectory() = dir_ + "/";
  }
  std::string LastLines(size_t count) const {
    std::string text;
    size_t n = Console().LineCount();
    for (size_t i = n > count ? n - count : 0; i < n; ++i) text += std::string(Console().Line(i)) + "|";
    return text;
  }
};

// 300 KB on standard error before, between and after the output, and after standard output
// was closed: RunTool shows all of it and ends with its two closing lines.
TEST_F(RobustnessTest, ErrorFloodsNeverHangARun) {
  const std::string flood =
      "awk 'BEGIN { for (i = 0; i < 3000; i++) printf \"%099d\\n\", i }' >&2\n";
  const struct {
    const char* name;
    std::string body;
  } cases[] = {
      {"before", flood + "echo out1\necho out2\n"},
      {"between", "echo out1\n" + flood + "echo out2\n"},
      {"after", "echo out1\necho out2\n" + flood},
      {"output closed first", "echo out1\necho out2\nexec 1>&-\n" + flood},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReleaseConsole();
    UseTool(c.body);
    RunTool(CommandLine(" --erase "));
    // Every error line is a console line of its own (99 characters wrap once at 80).
    std::vector<std::string> lines = ConsoleLines();
    EXPECT_EQ(lines.size(), 2 + 3000 * 2 + 2 + 1u);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "out1"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "out2"), 1);
    // The order between the two pipes is the tool's and the system's; the last error line is
    // there, and the two closing lines end the run.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(15, '0') + "2999"), 1);
    EXPECT_EQ(LastLines(3), "|||");
  }
}

// Autodetection with 300 KB on standard error before the detection line still asks.
TEST_F(RobustnessTest, ErrorFloodBeforeTheDetectionLine) {
  BuildWindowOnly();
  UseTool("awk 'BEGIN { for (i = 0; i < 3000; i++) printf \"%099d\\n\", i }' >&2\n"
          "echo 'detected Type: PIC16F628A Rev: 001'\n");
  Autodetect();
  EXPECT_EQ(dialogs_.Count(DialogCall::kQuestion), 1);
}

// A tool that is silent for a while, or closed its output and runs on: in every kind of run
// the window is still served (a timer of the toolkit runs) and a press made then has no
// effect, also after the run.
TEST_F(RobustnessTest, PressWhileTheToolRunsSilentlyIsDiscarded) {
  BuildWindowOnly();
  const struct {
    const char* name;
    std::function<void()> run;
  } runs[] = {
      {"device operation", [] { RunTool(CommandLine(" --erase ")); }},
      {"sync", [] { SyncDeviceDatabase(); }},
      {"autodetection", [] { Autodetect(); }},
  };
  for (const char* body : {"echo out\nexec 1>&- 2>&-\nsleep 1\n", "sleep 1\necho out\n"}) {
    for (const auto& r : runs) {
      SCOPED_TRACE(std::string(r.name) + ": " + body);
      ClearEventQueue();
      UseTool(body);
      struct Press {
        bool done = false;
      } press;
      g_timeout_add(
          300,
          [](gpointer data) -> gboolean {
            gtk_button_clicked(GTK_BUTTON(WidgetHandle(kWriteButton)));
            static_cast<Press*>(data)->done = true;
            return G_SOURCE_REMOVE;
          },
          &press);
      r.run();
      EXPECT_TRUE(press.done) << "the toolkit was not served while the tool was silent";
      EXPECT_EQ(QueuedEventCount(), 0);
    }
  }
}

// Signals that keep coming do not postpone the forced end of a tool that ignores SIGTERM.
TEST_F(RobustnessTest, RepeatedSignalsDoNotPostponeTheForcedEnd) {
  BuildWindowOnly();
  UseTool("trap '' TERM\necho ready\nwhile :; do sleep 1; done\n");
  std::atomic<bool> run_ended{false};
  std::atomic<bool> ended_while_signalling{false};
  std::thread signaller([&] {
    // Every 100 ms, for a long while, or until the run has ended.
    for (int i = 0; i < 600 && !run_ended; ++i) {
      if (i > 0) kill(getpid(), SIGTERM);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ended_while_signalling = run_ended.load();
  });
  RunTool(CommandLine(" --erase "));
  run_ended = true;
  signaller.join();
  EXPECT_TRUE(ended_while_signalling) << "the run ended only once the signals stopped";
  EXPECT_EQ(ClosedConsoleLines(), (std::vector<std::string>{"ready", "", ""}));
}

// The real dialogs: a termination signal while one is open closes it as if cancelled. The
// test closes a dialog itself only when the signal did not (then it fails).
class TerminationDialogTest : public RobustnessTest {
 protected:
  void SetUp() override {
    RobustnessTest::SetUp();
    BuildWindowOnly();
    SetDialogBackend(GtkDialogBackend());
  }
  // Once a dialog is shown, sends SIGTERM to ourselves; after a long while closes it.
  void SignalWhenADialogIsOpen() {
    g_timeout_add(50, [](gpointer data) -> gboolean {
      auto* self = static_cast<TerminationDialogTest*>(data);
      GtkWidget* dialog = self->OpenDialog();
      if (!dialog) return G_SOURCE_CONTINUE;
      if (!self->signalled_) {
        self->signalled_ = true;
        self->signalled_at_ = std::chrono::steady_clock::now();
        kill(getpid(), SIGTERM);
      } else if (std::chrono::steady_clock::now() - self->signalled_at_ >
                 std::chrono::seconds(30)) {
        self->forced_ = true;
        self->forced_title_ = gtk_window_get_title(GTK_WINDOW(dialog)) ?: "";
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_DELETE_EVENT);
      }
      return G_SOURCE_CONTINUE;
    }, this);
  }
  void TearDown() override {
    while (g_source_remove_by_user_data(this)) {
    }
    RobustnessTest::TearDown();
  }
  GtkWidget* OpenDialog() {
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
      if (GTK_IS_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data)))
        found = GTK_WIDGET(w->data);
    g_list_free(windows);
    return found;
  }
  bool signalled_ = false;
  bool forced_ = false;
  std::string forced_title_;
  std::chrono::steady_clock::time_point signalled_at_;
};

TEST_F(TerminationDialogTest, ChooserClosesAsCancelled) {
  SignalWhenADialogIsOpen();
  ChooserRequest request;
  request.title = "Please select the path to vorlax!";
  request.mode = ChooserMode::kFolder;
  request.preset = dir_ + "/";
  EXPECT_EQ(ChoosePath(request), "");
  EXPECT_TRUE(signalled_);
  EXPECT_FALSE(forced_) << "the signal did not close the chooser (open: " << forced_title_
                        << ")";
  EXPECT_TRUE(TerminationRequested());
  // Once the request is there, no further dialog is shown at all.
  EXPECT_EQ(ChoosePath(request), "");
}

TEST_F(TerminationDialogTest, MessageBoxCloses) {
  SignalWhenADialogIsOpen();
  ShowMessage("Error!", "The Program 'vorlax' can not be found! Please check your Path!");
  EXPECT_TRUE(signalled_);
  EXPECT_FALSE(forced_) << "the signal did not close the message box";
  EXPECT_TRUE(TerminationRequested());
}

// The question of an autodetection open when the signal comes: it counts as No, and the tool,
// which would run on for ever, is ended.
TEST_F(TerminationDialogTest, DetectionQuestionCountsAsNoAndTheRunEnds) {
  UseTool("echo 'detected Type: PIC16F628A Rev: 001'\nexec sleep 300\n");
  SignalWhenADialogIsOpen();
  Autodetect();
  EXPECT_TRUE(signalled_);
  EXPECT_FALSE(forced_);
  EXPECT_EQ(GetText(kTypeCombo), "");
}

TEST_F(RobustnessTest, HundredMegabytesOfOutputAreAllShown) {
  BuildWindowOnly();
  // 1,310,720 lines of 79 letters and a line feed.
  UseTool("yes aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa | "
          "head -c 104857600\n");
  RunTool(CommandLine(""));
  // Every line; the empty open line after them is ended by the first closing line, the second
  // closing line ends another, and a new open line follows.
  EXPECT_EQ(Console().LineCount(), 1310720u + 3u);
  EXPECT_EQ(std::string(Console().Line(1310719)), std::string(79, 'a'));
}

TEST_F(RobustnessTest, BinaryAndZeroBytesPassIntoTheConsoleUnchanged) {
  BuildWindowOnly();
  UseTool("printf 'a\\000b\\377\\001c\\n'\n");
  RunTool(CommandLine(""));
  ASSERT_GE(Console().LineCount(), 1u);
  EXPECT_EQ(std::string(Console().Line(0)), std::string("a\0b\xff\x01" "c", 6));
}

TEST_F(RobustnessTest, OutputWithoutAnyLineFeedIsWrappedAt80) {
  BuildWindowOnly();
  UseTool("head -c 1000 /dev/zero | tr '\\000' x\n");
  RunTool(CommandLine(""));
  // 12 full lines of 80, one of 40 ended by the first closing line, one empty closing line.
  ASSERT_EQ(Console().LineCount(), 15u);
  EXPECT_EQ(Console().Line(11).size(), 80u);
  EXPECT_EQ(std::string(Console().Line(12)), std::string(40, 'x'));
}

TEST_F(RobustnessTest, ToolKilledBySignalEndsTheRun) {
  BuildWindowOnly();
  UseTool("echo before\nkill -9 $$\necho never\n");
  RunTool(CommandLine(""));
  EXPECT_EQ(LastLines(4), "before||||");
}

TEST_F(RobustnessTest, ChildKeepingThePipeOpenEndsTheRunWhenTheOutputEnds) {
  BuildWindowOnly();
  UseTool("echo early\n(sleep 1; echo late) &\nexit 0\n");
  auto start = std::chrono::steady_clock::now();
  RunTool(CommandLine(""));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  EXPECT_EQ(LastLines(5), "early|late||||");
}

// A tiny file system that is full when the program ends.
class FullDiskTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_EQ(mkdir("disk", 0755), 0);
    if (mount("tmpfs", "disk", "tmpfs", 0, "size=64k") != 0)
      GTEST_SKIP() << "cannot mount a small file system here: " << strerror(errno);
    mounted_ = true;
    ASSERT_EQ(chdir("disk"), 0);
  }
  void TearDown() override {
    if (mounted_) {
      if (chdir(dir_.c_str()) != 0) ADD_FAILURE() << "cannot leave the small file system";
      umount("disk");
    }
    GuiTest::TearDown();
  }
  bool mounted_ = false;
};

TEST_F(FullDiskTest, SettingsAndDatabaseKeepTheirContentWhenTheDiskIsFull) {
  const std::string settings = "[Misc]\nOwner = keep\n";
  const std::string database = "[PIC16]\nPIC16F84A = 18\n";
  WriteFile("vorlaxGUI.ini", settings);
  WriteFile("picDB.ini", database);
  StartProgram();
  SetText(kOwnerEntry, std::string(200, 'o'));
  for (int n = 0; n < 3000; ++n)
    App().devices.push_back(DeviceEntry{"PIC16F" + std::to_string(n) + std::string(40, 'x'), 18,
                                        "PIC16"});
  // Fill the rest of the disk.
  WriteFile("filler", std::string(64 * 1024, 'f'));
  ShutDownProgram();
  EXPECT_EQ(ReadFile("vorlaxGUI.ini").substr(0, settings.size()).empty(), false);
  EXPECT_EQ(ReadFile("picDB.ini"), database);
  std::string written = ReadFile("vorlaxGUI.ini");
  EXPECT_TRUE(written == settings || written.find("Owner = " + std::string(200, 'o')) !=
                                         std::string::npos)
      << "never a broken file: " << written;
}

}  // namespace
}  // namespace vorlax::testing
