// SPDX-License-Identifier: GPL-2.0-or-later
// The device database synchronisation on the real window: the listing echoed in the console,
// the devices taken from it, the failure box, and the combos refilled by the button's handler.
#include <gtk/gtk.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "base/app_state.h"
#include "base/termination.h"
#include "base/widget_ids.h"
#include "base/window.h"
#include "gui/console_view.h"
#include "gui/main_window.h"
#include "gui/widgets.h"
#include "gui/window.h"
#include "gui_fixture.h"
#include "models/line_reader.h"
#include "selection/device_sync.h"
#include "selection/selection.h"
#include "support/widget_readers.h"
#include "tool/device_arguments.h"
#include "tool/tool_runner.h"
#include "tool_output/device_listing.h"

namespace vorlax::gui::testing {
namespace {

using Lines = std::vector<std::string>;

void WaitForFile(const std::string& path) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (access(path.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

struct Device {
  std::string name;
  int pins;
  std::string family;
  bool operator==(const Device& other) const {
    return name == other.name && pins == other.pins && family == other.family;
  }
};

std::vector<Device> Devices(const AppState& state) {
  std::vector<Device> devices;
  for (const DeviceEntry& entry : state.devices)
    devices.push_back({entry.name, entry.pins, entry.family});
  return devices;
}

void PrintTo(const Device& d, std::ostream* os) {
  *os << d.name << "/" << d.pins << "/" << d.family;
}

class SyncTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    BuildWindowOnly();
    state_.tool_directory = dir_;
  }
  // The tool prints `output` (exact bytes) for "--list".
  void ToolPrints(const std::string& output) {
    WriteFile("listing.out", output);
    WriteScript("vorlax", "cat '" + dir_ + "/listing.out'\n");
  }
};

const char* const kExampleListing =
    "Database listing\n"
    "--------------------------------\n"
    "PIC12F675                      8\n"
    "PIC16F628A                    18\n"
    "PIC16F877A                    40\n"
    "PIC18F2550                    28\n"
    "PIC18F25K20                   28\n"
    "dsPIC30F2010                  28\n";

TEST_F(SyncTest, ListingIsEchoedWithoutTheLineAfterTheHeaderAndReplacesTheList) {
  state_.devices = {{"OLD", 8, "PIC12"}};
  ToolPrints(kExampleListing);
  SyncDeviceDatabase(MainWindowInterface(), state_);
  EXPECT_EQ(ClosedConsoleLines(),
            (Lines{ToolEcho("--list"), "Database listing", "PIC12F675                      8",
                   "PIC16F628A                    18", "PIC16F877A                    40",
                   "PIC18F2550                    28", "PIC18F25K20                   28",
                   "dsPIC30F2010                  28",
                   "The device database was synchronised: 6 devices in 5 families."}));
  EXPECT_EQ(Devices(state_), (std::vector<Device>{{"PIC12F675", 8, "PIC12"},
                                                  {"PIC16F628A", 18, "PIC16"},
                                                  {"PIC16F877A", 40, "PIC16"},
                                                  {"PIC18F2550", 28, "PIC18"},
                                                  {"PIC18F25K20", 28, "PIC18FxxKxx"},
                                                  {"dsPIC30F2010", 28, "dsPIC30"}}));
}

TEST_F(SyncTest, EveryDatabaseLineHidesTheNextOne) {
  const struct {
    const char* name;
    std::string output;
    Lines console;
    std::vector<Device> devices;
  } cases[] = {
      {"device right after the header",
       "Database listing\nPIC16F628A   18\nPIC16F877A   40\n",
       {"Database listing", "PIC16F877A   40"},
       {{"PIC16F628A", 18, "PIC16"}, {"PIC16F877A", 40, "PIC16"}}},
      {"a second header inside the listing",
       "Database listing\n----\nPIC12F675  8\nDatabase part 2\nPIC16F628A   18\nPIC16F877A   40\n",
       {"Database listing", "PIC12F675  8", "Database part 2", "PIC16F877A   40"},
       {{"PIC12F675", 8, "PIC12"}, {"PIC16F628A", 18, "PIC16"}, {"PIC16F877A", 40, "PIC16"}}},
      // The line put in place of a header is not tested for "Database" itself.
      {"two headers in a row",
       "Database one\nDatabase two\nPIC16F628A   18\n",
       {"Database one", "PIC16F628A   18"},
       {{"PIC16F628A", 18, "PIC16"}}},
      {"lines before the header are shown only",
       "vorlax 1.0\nPIC12F675  8\nDatabase listing\n---\nPIC16F628A   18\n",
       {"vorlax 1.0", "PIC12F675  8", "Database listing", "PIC16F628A   18"},
       {{"PIC16F628A", 18, "PIC16"}}},
      {"listing that stops mid-line",
       "Database listing\n---\nPIC12F675  8\nPIC16F84A   18",
       {"Database listing", "PIC12F675  8", "PIC16F84A   18"},
       {{"PIC12F675", 8, "PIC12"}, {"PIC16F84A", 18, "PIC16"}}},
      // A carriage return stays part of the line: the pin field is then "18\r".
      {"CR LF line ends",
       "Database listing\r\n----\r\nPIC16F628A   18\r\nPIC12F675    8\r\n",
       {"Database listing\r", "PIC16F628A   18\r", "PIC12F675    8\r"},
       {{"PIC16F628A", 18, "PIC16"}, {"PIC12F675", 8, "PIC12"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReleaseConsole();
    state_.devices.clear();
    ToolPrints(c.output);
    SyncDeviceDatabase(MainWindowInterface(), state_);
    Lines console = {ToolEcho("--list")};
    console.insert(console.end(), c.console.begin(), c.console.end());
    console.push_back(SyncSummaryLine(state_.devices));
    EXPECT_EQ(ClosedConsoleLines(), console);
    EXPECT_EQ(Devices(state_), c.devices);
  }
}

TEST_F(SyncTest, FamilyRulesOnAToolListing) {
  ToolPrints(ReadFile(TEST_SCRIPT_DIR "/listing_families.txt"));
  SyncDeviceDatabase(MainWindowInterface(), state_);
  EXPECT_EQ(Devices(state_), (std::vector<Device>{{"PIC18LF25K22", 28, "PIC18LFxxKxx"},
                                                  {"PIC18F4550", 40, "PIC18"},
                                                  {"PIC24FJ64GA002", 28, "PIC24"},
                                                  {"dsPIC33FJ128GP802", 28, "dsPIC33"},
                                                  {"PIC16LF1826", 18, "PIC16L"},
                                                  {"PIC18F2550", 28, "PIC18FxxKxx"},
                                                  {"PIC16C84", 24, "PIC16"}}));
  // Every family the listing gives has a family switch, also that of a name without "F".
  for (const DeviceEntry& entry : state_.devices) {
    EXPECT_NE(FamilyFlag(entry.family), "") << entry.name;
  }
}

TEST_F(SyncTest, SimulatorListingGivesFamiliesWithSwitches) {
  std::string copy = "cp '" SIM_BINARY "' '" + dir_ + "/vorlax'";
  ASSERT_EQ(std::system(copy.c_str()), 0);
  SyncDeviceDatabase(MainWindowInterface(), state_);
  ASSERT_GT(state_.devices.size(), 100u);
  for (const DeviceEntry& entry : state_.devices) {
    EXPECT_GT(entry.pins, 0) << entry.name;
    // PIC18LF parts without "K" fall to the text before the first "F", "PIC18L", which has no
    // family switch; every other family of the listing has one.
    if (entry.name.rfind("PIC18LF", 0) == 0 && entry.name.find('K') == std::string::npos) {
      EXPECT_EQ(entry.family, "PIC18L") << entry.name;
    } else {
      EXPECT_NE(FamilyFlag(entry.family), "") << entry.name << " in " << entry.family;
    }
  }
  // Its PIC18 devices are not adjacent (PIC18L parts stand between them), yet the family list
  // names each family once.
  RefillAfterSync(MainWindowInterface(), state_);
  const Lines families = Items(kFamilyCombo);
  for (const std::string& family : families)
    EXPECT_EQ(std::count(families.begin(), families.end(), family), 1) << family;
  EXPECT_EQ(std::count(families.begin(), families.end(), "PIC18"), 1);
}

TEST_F(SyncTest, ToolThatCannotStartLeavesListAndConsole) {
  state_.devices = {{"PIC16F628", 18, "PIC16"}};
  AppendLine("before");
  SyncDeviceDatabase(MainWindowInterface(), state_);  // no vorlax in the tool directory
  ASSERT_EQ(dialogs_.calls.size(), 1u);
  EXPECT_EQ(dialogs_.calls[0].kind, DialogCall::kMessage);
  EXPECT_EQ(dialogs_.calls[0].title, "Error!");
  EXPECT_EQ(dialogs_.calls[0].text,
            "The Program 'vorlax' can not be found! Please check your Path!");
  EXPECT_EQ(Devices(state_), (std::vector<Device>{{"PIC16F628", 18, "PIC16"}}));
  EXPECT_EQ(ClosedConsoleLines(), (Lines{"before", "vorlax was looked for in: " + dir_ + "/"}));
}

TEST_F(SyncTest, ButtonSelectsFirstFamilyAndNoTypeAndKeepsSocket) {
  state_.devices = {{"OLD1", 18, "PIC16"}, {"OLD2", 8, "PIC12"}};
  ToolPrints(kExampleListing);
  // A type from before, selected, and a socket of the user's own choice.
  FillFamilyCombo(MainWindowInterface(), state_);
  FillTypeCombo(MainWindowInterface(), state_, "");
  SetText(kTypeCombo, "OLD1");
  SetText(kSocketCombo, "14 Pin");
  ClearEventQueue();
  gtk_button_clicked(GTK_BUTTON(WidgetHandle(kSyncDbButton)));
  PumpAndDispatch();
  EXPECT_TRUE(dialogs_.calls.empty());
  EXPECT_EQ(Items(kFamilyCombo), (Lines{"PIC12", "PIC16", "PIC18", "PIC18FxxKxx", "dsPIC30"}));
  EXPECT_EQ(GetState(kFamilyCombo), 0);
  EXPECT_EQ(Items(kTypeCombo), (Lines{"PIC12F675"}));
  EXPECT_EQ(GetState(kTypeCombo), -1);
  EXPECT_EQ(GetText(kSocketCombo), "14 Pin");
}

TEST_F(SyncTest, OutputEndingAfterAPauseAddsNoEmptyLine) {
  // The last line is read long before the output ends: the end itself is no line.
  WriteScript("vorlax", "printf 'Database listing\\n---\\nPIC16F84A   18\\n'; sleep 0.3\n");
  SyncDeviceDatabase(MainWindowInterface(), state_);
  EXPECT_EQ(ConsoleLines(),
            (Lines{ToolEcho("--list"), "Database listing", "PIC16F84A   18",
                   "The device database was synchronised: 1 device in 1 family.", ""}));
}

// A listing that is not read to its end, or that a crash may have cut anywhere, keeps the
// list, the combos and their selection; one console line says why.
TEST_F(SyncTest, IncompleteListingKeepsListAndSelection) {
  const struct {
    const char* name;
    std::string output;
    Lines console;
    std::string ending = "";  // what the tool does after printing
  } cases[] = {
      {"an error instead of the listing",
       "Error: no Brenner8 found\n",
       {"Error: no Brenner8 found",
        "The device database was kept: vorlax printed no \"Database\" listing."}},
      {"device lines without header",
       "PIC16F628A   18\nhello\n",
       {"PIC16F628A   18", "hello",
        "The device database was kept: vorlax printed no \"Database\" listing."}},
      {"header without devices",
       "Database listing\n-----\nend of list\n",
       {"Database listing", "end of list",
        "The device database was kept: the listing named no device."}},
      {"header as the last line",
       "Database listing\n",
       {"Database listing", "The device database was kept: the listing named no device."}},
      {"a crash after two devices",
       "Database listing\n---\nPIC12F675   8\nPIC16F84A   18\n",
       {"Database listing", "PIC12F675   8", "PIC16F84A   18",
        "The device database was kept: the listing was cut short."},
       "kill -SEGV $$\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReleaseConsole();
    state_.devices = {{"PIC16F628", 18, "PIC16"}, {"PIC12F675", 8, "PIC12"}};
    FillFamilyCombo(MainWindowInterface(), state_);
    SetText(kFamilyCombo, "PIC16");
    FillTypeCombo(MainWindowInterface(), state_, "PIC16");
    SetState(kTypeCombo, 0);
    ClearEventQueue();
    ToolPrints(c.output);
    if (!c.ending.empty()) WriteScript("vorlax", "cat '" + dir_ + "/listing.out'\n" + c.ending);
    gtk_button_clicked(GTK_BUTTON(WidgetHandle(kSyncDbButton)));
    PumpAndDispatch();
    EXPECT_EQ(Devices(state_),
              (std::vector<Device>{{"PIC16F628", 18, "PIC16"}, {"PIC12F675", 8, "PIC12"}}));
    EXPECT_EQ(Items(kFamilyCombo), (Lines{"PIC16", "PIC12"}));
    EXPECT_EQ(GetText(kFamilyCombo), "PIC16");
    EXPECT_EQ(GetText(kTypeCombo), "PIC16F628");
    Lines console = {ToolEcho("--list")};
    console.insert(console.end(), c.console.begin(), c.console.end());
    EXPECT_EQ(ClosedConsoleLines(), console);
  }
}

// SIGTERM while the listing comes in: the list stays as it was, and the run ends soon although
// the tool ignores SIGTERM (it is killed) and a process that left its group holds the pipe.
TEST_F(SyncTest, TerminationDuringTheListingKeepsTheList) {
  state_.devices = {{"PIC16F628", 18, "PIC16"}};
  const std::string started = dir_ + "/started";
  WriteScript("vorlax",
              "trap '' TERM\n"
              "printf 'Database listing\\n---\\nPIC12F675   8\\n'\n"
              "setsid sleep 30 &\n"
              "echo $! > '" +
                  started + ".tmp'; mv '" + started + ".tmp' '" + started +
                  "'\n"
                  "while :; do sleep 1; done\n");
  std::thread signaller([&] {
    WaitForFile(started);
    kill(getpid(), SIGTERM);
  });
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(SyncDeviceDatabase(MainWindowInterface(), state_));
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  signaller.join();
  EXPECT_TRUE(TerminationRequested());
  EXPECT_EQ(Devices(state_), (std::vector<Device>{{"PIC16F628", 18, "PIC16"}}));
  EXPECT_EQ(ClosedConsoleLines(),
            (Lines{ToolEcho("--list"), "Database listing", "PIC12F675   8",
                   "The device database was kept: the listing was cut short."}));
  RecordProperty("seconds", std::to_string(seconds));
  // The process that left the group was left alone by the program; the test ends it.
  int outsider = std::atoi(ReadFile("started").c_str());
  ASSERT_GT(outsider, 0);
  EXPECT_EQ(kill(outsider, 0), 0) << "the outsider was not the program's to end";
  kill(outsider, SIGKILL);
}

TEST_F(SyncTest, HugeListingAndHugeLineDoNotBreakIt) {
  // 100,000 device lines, then one line of a megabyte.
  WriteScript("vorlax",
              "echo 'Database listing'\necho '----'\n"
              "awk 'BEGIN { for (i = 0; i < 100000; i++) printf \"PIC16F%06d     18\\n\", i }'\n"
              "printf 'PIC18F'\nhead -c 1000000 /dev/zero | tr '\\0' 'x'\nprintf '  28\\n'\n");
  auto start = std::chrono::steady_clock::now();
  SyncDeviceDatabase(MainWindowInterface(), state_);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The line of a megabyte is shown cut and is no device.
  ASSERT_EQ(state_.devices.size(), 100000u);
  EXPECT_EQ(state_.devices.back().name, "PIC16F099999");
  EXPECT_EQ(state_.devices.back().pins, 18);
  const std::vector<std::string> console = ClosedConsoleLines();
  ASSERT_GE(console.size(), 2u);
  const std::string cut = "PIC18F" + std::string(kMaxToolLine - 6, 'x') + kCutLineMark;
  EXPECT_EQ(console[console.size() - 2], cut.substr(cut.size() - cut.size() % 80));
  EXPECT_EQ(console.back(), "The device database was synchronised: 100000 devices in 1 family.");
  RecordProperty("seconds", std::to_string(seconds));
}

}  // namespace
}  // namespace vorlax::gui::testing
