// SPDX-License-Identifier: GPL-2.0-or-later
// Hostile tools and hostile files: the program keeps working and loses nothing.
#include <gtk/gtk.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "../support/peak_memory.h"
#include "base/app_state.h"
#include "base/termination.h"
#include "base/widget_ids.h"
#include "base/window.h"
#include "gui/console_view.h"
#include "gui/dialogs.h"
#include "gui/events.h"
#include "gui/main_window.h"
#include "gui/shutdown.h"
#include "gui/widgets.h"
#include "gui/window.h"
#include "gui_fixture.h"
#include "models/hex_view.h"
#include "models/line_reader.h"
#include "selection/autodetect.h"
#include "selection/device_sync.h"
#include "selection/selection.h"
#include "storage/device_database.h"
#include "storage/ini_write_back.h"
#include "support/process_state.h"
#include "support/widget_readers.h"
#include "tool/command_line.h"
#include "tool/tool_runner.h"
#include "tool_output/device_listing.h"

namespace vorlax::gui::testing {
namespace {

class RobustnessTest : public GuiTest {
 protected:
  void UseTool(const std::string& body) {
    WriteScript("vorlax", body);
    state_.tool_directory = dir_ + "/";
  }
  std::string LastLines(size_t count) const {
    std::string text;
    size_t n = Console().LineCount();
    for (size_t i = n > count ? n - count : 0; i < n; ++i)
      text += std::string(Console().Line(i)) + "|";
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
    RunTool(MainWindowInterface(), state_, CommandLine(" --erase "));
    // Every error line is a console line of its own (99 characters wrap once at 80).
    std::vector<std::string> lines = ConsoleLines();
    EXPECT_EQ(lines.size(), 1 + 2 + 3000 * 2 + 2 + 1u);  // after the command line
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
  UseTool(
      "awk 'BEGIN { for (i = 0; i < 3000; i++) printf \"%099d\\n\", i }' >&2\n"
      "echo 'detected Type: PIC16F628A Rev: 001'\n");
  Autodetect(MainWindowInterface(), state_);
  EXPECT_EQ(dialogs_.Count(DialogCall::kQuestion), 1);
}

// A tool that is silent for a while, or closed its output and runs on: in every kind of run
// the window is still served (a timer of the toolkit runs) and a press made then has no
// effect, also after the run.
TEST_F(RobustnessTest, PressWhileTheToolRunsSilentlyIsDiscarded) {
  BuildWindowOnly();
  const std::vector<ToolRunKind> runs = EveryKindOfRun();
  // The tool stays silent until the toolkit's timer has pressed the button (it waits for the
  // file the timer makes, for half a minute at most): a window that is not served fails.
  const std::string pressed = dir_ + "/pressed";
  const std::string wait_for_press =
      "i=0; while [ ! -e '" + pressed + "' ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n";
  for (const std::string& body :
       {"echo out\nexec 1>&- 2>&-\n" + wait_for_press, wait_for_press + "echo out\n"}) {
    for (const auto& r : runs) {
      SCOPED_TRACE(std::string(r.name) + ": " + body);
      ClearEventQueue();
      unlink(pressed.c_str());
      UseTool(body);
      struct Press {
        std::string flag;
        bool done = false;
      } press{pressed};
      g_timeout_add(
          50,
          [](gpointer data) -> gboolean {
            auto* request = static_cast<Press*>(data);
            gtk_button_clicked(GTK_BUTTON(WidgetHandle(kWriteButton)));
            request->done = true;
            FILE* flag = fopen(request->flag.c_str(), "w");
            if (flag) fclose(flag);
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
  RunTool(MainWindowInterface(), state_, CommandLine(" --erase "));
  run_ended = true;
  signaller.join();
  EXPECT_TRUE(ended_while_signalling) << "the run ended only once the signals stopped";
  EXPECT_EQ(ClosedConsoleLines(), (std::vector<std::string>{ToolEcho("--erase"), "ready", "", ""}));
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
    g_timeout_add(
        50,
        [](gpointer data) -> gboolean {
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
        },
        this);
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
  EXPECT_EQ(ChoosePath(MainWindowInterface(), request), "");
  EXPECT_TRUE(signalled_);
  EXPECT_FALSE(forced_) << "the signal did not close the chooser (open: " << forced_title_ << ")";
  EXPECT_TRUE(TerminationRequested());
  // Once the request is there, no further dialog is shown at all.
  EXPECT_EQ(ChoosePath(MainWindowInterface(), request), "");
}

TEST_F(TerminationDialogTest, MessageBoxCloses) {
  SignalWhenADialogIsOpen();
  MainWindowInterface().ShowMessage(
      "Error!", "The Program 'vorlax' can not be found! Please check your Path!");
  EXPECT_TRUE(signalled_);
  EXPECT_FALSE(forced_) << "the signal did not close the message box";
  EXPECT_TRUE(TerminationRequested());
}

// The question of an autodetection open when the signal comes: it counts as No, and the tool,
// which would run on for ever, is ended.
TEST_F(TerminationDialogTest, DetectionQuestionCountsAsNoAndTheRunEnds) {
  UseTool("echo 'detected Type: PIC16F628A Rev: 001'\nexec sleep 300\n");
  SignalWhenADialogIsOpen();
  Autodetect(MainWindowInterface(), state_);
  EXPECT_TRUE(signalled_);
  EXPECT_FALSE(forced_);
  EXPECT_EQ(GetText(kTypeCombo), "");
}

TEST_F(RobustnessTest, HundredMegabytesOfOutputAreAllShown) {
  BuildWindowOnly();
  // 1,310,720 lines of 79 letters and a line feed.
  UseTool(
      "yes aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa | "
      "head -c 104857600\n");
  RunTool(MainWindowInterface(), state_, CommandLine(""));
  // The command line, every line; the empty open line after them is ended by the first closing
  // line, the second closing line ends another, and a new open line follows.
  EXPECT_EQ(Console().LineCount(), 1u + 1310720u + 3u);
  EXPECT_EQ(std::string(Console().Line(1310720)), std::string(79, 'a'));
}

// A line that is no UTF-8 is taken as ISO-8859-15; zero bytes and controls stay where they are.
TEST_F(RobustnessTest, BinaryAndZeroBytesPassIntoTheConsoleAsIso8859_15) {
  BuildWindowOnly();
  UseTool("printf 'a\\000b\\377\\001c\\n'\n");
  RunTool(MainWindowInterface(), state_, CommandLine(""));
  ASSERT_GE(Console().LineCount(), 2u);
  EXPECT_EQ(std::string(Console().Line(1)), std::string("a\0b\xc3\xbf\x01"
                                                        "c",
                                                        7));
}

TEST_F(RobustnessTest, OutputWithoutAnyLineFeedIsWrappedAt80) {
  BuildWindowOnly();
  UseTool("head -c 1000 /dev/zero | tr '\\000' x\n");
  RunTool(MainWindowInterface(), state_, CommandLine(""));
  // After the command line, 12 full lines of 80, one of 40 ended by the first closing line, one
  // empty closing line.
  ASSERT_EQ(Console().LineCount(), 16u);
  EXPECT_EQ(Console().Line(12).size(), 80u);
  EXPECT_EQ(std::string(Console().Line(13)), std::string(40, 'x'));
}

TEST_F(RobustnessTest, ToolKilledBySignalEndsTheRun) {
  BuildWindowOnly();
  UseTool("echo before\nkill -9 $$\necho never\n");
  RunTool(MainWindowInterface(), state_, CommandLine(""));
  EXPECT_EQ(LastLines(4), "before||||");
}

TEST_F(RobustnessTest, ChildKeepingThePipeOpenEndsTheRunWhenTheOutputEnds) {
  BuildWindowOnly();
  UseTool("echo early\n(sleep 1; echo late) &\nexit 0\n");
  auto start = std::chrono::steady_clock::now();
  RunTool(MainWindowInterface(), state_, CommandLine(""));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  EXPECT_EQ(LastLines(5), "early|late||||");
}

// Oversized lines from the tool: the last line of a listing of 100,000,000 characters without
// a line feed, a name of 5 MB in a listing, a name of 5 MB reported by autodetection. Each is
// shown cut and becomes no device: the lists, the question and the database never see it, and
// the whole run stays far below the hostile-input bound on memory.
TEST_F(RobustnessTest, OversizedToolLinesAreShownCutAndStayWithinTheMemoryBound) {
  const std::string lots_of = "head -c %d /dev/zero | tr '\\000' 7";
  auto run_of = [&](long bytes) {
    std::string command = lots_of;
    command.replace(command.find("%d"), 2, std::to_string(bytes));
    return command;
  };
  const struct {
    const char* what;
    int button;
    std::string tool;
  } cases[] = {
      {"100 MB last line of a listing", kSyncDbButton,
       "printf 'Database listing\\n---\\nPIC12F675   8\\nPIC16F'; " + run_of(100000000) + "\n"},
      {"5 MB name in a listing", kSyncDbButton,
       "printf 'Database listing\\n---\\nPIC16F'; " + run_of(5000000) +
           "; printf '   18\\nPIC12F675   8\\n'\n"},
      {"5 MB name reported by autodetection", kAutodetectButton,
       "printf 'detected Type: PIC16F'; " + run_of(5000000) + "; echo ' Revision: 01'\n"},
  };
  const long bound_kb = 300L * 1024;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BuildWindowOnly();
    state_.devices = {{"PIC16F628A", 18, "PIC16"}};
    FillFamilyCombo(MainWindowInterface(), state_);
    SetText(kFamilyCombo, "PIC16");
    FillTypeCombo(MainWindowInterface(), state_, "PIC16");
    UseTool(c.tool);
    dialogs_.answers.push_back(true);  // a question would take the name over
    ClearEventQueue();
    test_support::ResetPeakResident();
    gtk_button_clicked(GTK_BUTTON(WidgetHandle(c.button)));
    PumpAndDispatch();
    EXPECT_EQ(dialogs_.Count(DialogCall::kQuestion), 0);
    for (int combo : {kFamilyCombo, kTypeCombo})
      for (const std::string& item : Items(combo)) EXPECT_LE(item.size(), kMaxDeviceName);
    for (const DeviceEntry& entry : state_.devices) EXPECT_LE(entry.name.size(), kMaxDeviceName);
    ASSERT_TRUE(SaveDeviceDatabase(state_.devices, dir_ + "/picDB.ini"));
    EXPECT_LT(ReadFile("picDB.ini").size(), 1000u);
    // The cut line in the console: its kept part, then the mark.
    std::string console;
    for (const std::string& line : ConsoleLines()) console += line;
    EXPECT_NE(console.find(std::string(80, '7') + kCutLineMark), std::string::npos);
    EXPECT_LT(console.size(), 2 * kMaxToolLine);
    const long peak_kb = test_support::PeakResidentKb();
    ASSERT_GT(peak_kb, 0);
    EXPECT_LT(peak_kb, bound_kb) << "peak resident memory " << peak_kb / 1024 << " MB";
    RecordProperty("peak_kb_case_" + std::to_string(&c - cases), static_cast<int>(peak_kb));
    // A fresh program for the next case.
    ReleaseWindowState();
    ProcessToolkitWork();
    ResetProcessState();
    state_ = AppState();
    dialogs_ = ScriptedDialogs();
    SetDialogBackend(dialogs_.Backend());
  }
}

// Makes `name` a file of about `bytes` bytes of HEX records.
void WriteHugeFile(const std::string& name, size_t bytes) {
  std::string chunk;
  while (chunk.size() < (1 << 20)) chunk += ":10010000214601360121470136007EFE09D2190140\n";
  std::ofstream out(name, std::ios::binary);
  for (size_t written = 0; written < bytes; written += chunk.size()) out << chunk;
}

TEST_F(RobustnessTest, HugeInfoAndHexFilesAreShownUpToTheBound) {
  WriteHugeFile("info.txt", 100u * 1000 * 1000);
  WriteHugeFile("big.hex", 100u * 1000 * 1000);
  // One line of 50 MB as well.
  WriteFile("line.hex", std::string(50u * 1000 * 1000, 'L'));
  StartProgram();
  ProcessToolkitWork();
  const std::string info = ViewText(kInfoEditor);
  EXPECT_LE(info.size(), kInfoReadLimit + TruncationNotice(kInfoReadLimit).size() + 1);
  EXPECT_EQ(info.substr(info.rfind('\n') + 1), TruncationNotice(kInfoReadLimit));
  ShowHexFile(MainWindowInterface(), dir_ + "/big.hex");
  ShowHexFile(MainWindowInterface(), dir_ + "/line.hex");
  // The big tab gets its text a piece at a time (its layout goes on afterwards).
  const gint64 deadline = g_get_monotonic_time() + 60 * G_USEC_PER_SEC;
  while (ViewBeingFilled(35) && g_get_monotonic_time() < deadline) gtk_main_iteration_do(FALSE);
  const std::string hex = ViewText(35);
  EXPECT_EQ(hex.substr(hex.rfind('\n') + 1), TruncationNotice(kHexReadLimit));
  const std::string line = ViewText(36);
  EXPECT_EQ(line, std::string(kTextLineLimit, 'L') + " [...]\n" + TruncationNotice(kHexReadLimit));
  // The time and memory this takes are benchmark figures (bench/startup_exit.sh).
}

// A FIFO, a device node, a link to /dev/zero, a link to a FIFO and a directory in place of
// info.txt, vorlaxGUI.ini and picDB.ini: start-up neither blocks nor reads without end, every
// setting takes its default, and the exit writes none of them but says so.
TEST_F(RobustnessTest, NonRegularFilesInPlaceOfTheThreeFiles) {
  ASSERT_EQ(mkfifo("a-fifo", 0644), 0);
  const bool has_device = mknod("a-device", S_IFCHR | 0666, makedev(1, 5)) == 0;
  const std::vector<std::pair<std::string, std::function<void(const char*)>>> kinds = {
      {"FIFO", [](const char* name) { ASSERT_EQ(mkfifo(name, 0644), 0); }},
      {"device node", [](const char* name) { ASSERT_EQ(symlink("a-device", name), 0); }},
      {"link to /dev/zero", [](const char* name) { ASSERT_EQ(symlink("/dev/zero", name), 0); }},
      {"link to a FIFO", [](const char* name) { ASSERT_EQ(symlink("a-fifo", name), 0); }},
      {"directory", [](const char* name) { ASSERT_EQ(mkdir(name, 0755), 0); }},
  };
  const char* const files[] = {"info.txt", "vorlaxGUI.ini", "picDB.ini"};
  for (const auto& [kind, make] : kinds) {
    if (kind == "device node" && !has_device) continue;
    for (const char* file : files) make(file);
    StartProgram();
    EXPECT_EQ(GetText(kToolPathEntry), ".") << kind;
    EXPECT_EQ(ItemCount(kFamilyCombo), 0) << kind;
    EXPECT_NE(ViewText(kInfoEditor)
                  .find("\"" + dir_ + "/info.txt\" could not be read: not a regular file"),
              std::string::npos)
        << kind << ": " << ViewText(kInfoEditor);
    // As after a sync: the list has to be saved, and cannot be.
    state_.devices.push_back(DeviceEntry{"PIC16F84A", 18, "PIC16"});
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(ShutDown(state_)) << kind;
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("vorlaxGUI.ini could not be saved: not a regular file"),
              std::string::npos)
        << kind << ": " << report;
    EXPECT_NE(report.find("picDB.ini could not be saved: not a regular file"), std::string::npos)
        << kind << ": " << report;
    for (const char* file : files) {
      struct stat info {};
      ASSERT_EQ(lstat(file, &info), 0) << kind << " " << file;
      EXPECT_FALSE(S_ISREG(info.st_mode)) << kind << " " << file << " was replaced";
      if (S_ISDIR(info.st_mode)) {
        rmdir(file);
      } else {
        unlink(file);
      }
    }
  }
  shut_down_ = true;
}

// What a kill during the exit's write-back leaves is gone after the next start: our temporary
// files beside the two INI files, and a half rewritten database whose old content was kept.
TEST_F(RobustnessTest, StartAfterAKilledExitLeavesNoTemporaryFile) {
  WriteFile("vorlaxGUI.ini", "[Misc]\nOwner = me\n");
  WriteFile(".vorlaxGUI.ini.k1LLed", "[Misc]\nOwn");
  // The database half rewritten from one PIC16 device to one PIC12 device, and the backup that
  // rewrite keeps beside it.
  IniBackup backup;
  backup.old_content = "[PIC16]\nPIC16F84A = 18\n";
  backup.new_content = "[PIC12]\nPIC12F675 = 8\n";
  WriteFile("picDB.ini", backup.new_content.substr(0, 13) + backup.old_content.substr(13));
  struct stat database {};
  ASSERT_EQ(stat("picDB.ini", &database), 0);
  backup.device = database.st_dev;
  backup.inode = database.st_ino;
  backup.name = "picDB.ini";
  WriteFile(".picDB.ini.backup", FormatIniBackup(backup));
  WriteFile(".picDB.ini.a1B2c3", "[PIC16]\nPIC16F84A = 18\nPIC16F6");
  WriteFile(".info.txt.a1B2c3", "not ours");
  StartProgram();
  EXPECT_EQ(GetText(kOwnerEntry), "me");
  EXPECT_EQ(ItemCount(kFamilyCombo), 1);
  EXPECT_EQ(ReadFile("picDB.ini"), "[PIC16]\nPIC16F84A = 18\n");
  for (const char* gone : {".vorlaxGUI.ini.k1LLed", ".picDB.ini.backup", ".picDB.ini.a1B2c3"}) {
    EXPECT_NE(access(gone, F_OK), 0) << gone;
  }
  EXPECT_EQ(access(".info.txt.a1B2c3", F_OK), 0);
}

// 20,000 families load, show and end without a rewrite of the unchanged database.
TEST_F(RobustnessTest, DatabaseWithTwentyThousandFamilies) {
  std::string database;
  for (int family = 0; family < 20000; ++family) {
    database += "[PIC" + std::to_string(10000 + family) + "]\nPIC" +
                std::to_string(10000 + family) + "F1 = 18\n";
  }
  WriteFile("picDB.ini", database);
  struct stat before {};
  ASSERT_EQ(stat("picDB.ini", &before), 0);
  StartProgram();
  EXPECT_EQ(ItemCount(kFamilyCombo), 20000);
  EXPECT_EQ(state_.devices.size(), 20000u);
  EXPECT_TRUE(ShutDown(state_));
  shut_down_ = true;
  struct stat after {};
  ASSERT_EQ(stat("picDB.ini", &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(ReadFile("picDB.ini"), database);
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
    state_.devices.push_back(
        DeviceEntry{"PIC16F" + std::to_string(n) + std::string(40, 'x'), 18, "PIC16"});
  // Fill the rest of the disk.
  WriteFile("filler", std::string(64 * 1024, 'f'));
  ShutDownProgram();
  EXPECT_EQ(ReadFile("vorlaxGUI.ini").substr(0, settings.size()).empty(), false);
  EXPECT_EQ(ReadFile("picDB.ini"), database);
  std::string written = ReadFile("vorlaxGUI.ini");
  EXPECT_TRUE(written == settings ||
              written.find("Owner = " + std::string(200, 'o')) != std::string::npos)
      << "never a broken file: " << written;
}

TEST_F(FullDiskTest, FailedSaveIsReportedPerFile) {
  const std::string settings = "[Misc]\nOwner = keep\n";
  WriteFile("vorlaxGUI.ini", settings);
  StartProgram();
  SetText(kOwnerEntry, std::string(20000, 'o'));
  state_.devices.push_back(DeviceEntry{"PIC16F84A", 18, "PIC16"});
  WriteFile("filler", std::string(64 * 1024, 'f'));
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(ShutDown(state_));
  shut_down_ = true;
  const std::string report = ::testing::internal::GetCapturedStderr();
  // Each named by its full path, as every message names files.
  const std::string disk = dir_ + "/disk/";
  EXPECT_NE(report.find("vorlaxgui: " + disk +
                        "vorlaxGUI.ini could not be saved: No space left on device\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("vorlaxgui: " + disk + "picDB.ini could not be saved: "), std::string::npos)
      << report;
  EXPECT_EQ(ReadFile("vorlaxGUI.ini"), settings);
}

}  // namespace
}  // namespace vorlax::gui::testing
