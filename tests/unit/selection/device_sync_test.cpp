// SPDX-License-Identifier: GPL-2.0-or-later
// The database synchronisation against a scripted tool and the recording window: what the
// console shows, when the listing replaces the device list, and the box for a missing tool.
#include <gtest/gtest.h>

#include "base/app_state.h"
#include "models/line_reader.h"
#include "selection/device_sync.h"
#include "storage/device_database.h"
#include "tool/tool_runner.h"
#include "tool_output/device_listing.h"
#include "../support/recording_window.h"

namespace vorlax {
namespace {

using Lines = std::vector<std::string>;
using testing::RecordingWindow;
using testing::ScratchDirectory;
using testing::ToolEcho;

class DeviceSyncTest : public ::testing::Test {
 protected:
  // The tool prints `output` (exact bytes) for "--list".
  void ToolPrints(const std::string& output) {
    dir_.Write("listing.out", output);
    dir_.WriteTool("cat '" + dir_.path() + "/listing.out'\n", state_);
  }
  ScratchDirectory dir_;
  RecordingWindow window_;
  AppState state_;
};

TEST_F(DeviceSyncTest, AListingReadToItsEndReplacesTheListAndIsEchoed) {
  state_.devices = {{"OLD", 8, "PIC12"}};
  ToolPrints("vorlax 1.0\nDatabase listing\n------\nPIC12F675   8\nPIC18F25K20  28\n");
  EXPECT_TRUE(SyncDeviceDatabase(window_, state_));
  EXPECT_EQ(
      window_.ConsoleLines(),
      (Lines{ToolEcho(state_, "--list"), "vorlax 1.0", "Database listing", "PIC12F675   8",
             "PIC18F25K20  28", "The device database was synchronised: 2 devices in 2 families."}));
  EXPECT_EQ(state_.devices,
            (DeviceList{{"PIC12F675", 8, "PIC12"}, {"PIC18F25K20", 28, "PIC18FxxKxx"}}));
  // The listing keeps the window painted while it runs.
  EXPECT_GT(window_.pumps, 0);
}

TEST_F(DeviceSyncTest, ListingLinesAreTakenAsUtf8OrIso8859_15EachOnItsOwn) {
  ToolPrints(
      "vorlax 1.0 f\xC3\xBCr Linux\nDatabase listing\n------\nPIC12F675 (\xC3\xA4)  8\n"
      "PIC16F84 (\xE4)  18\n");
  EXPECT_TRUE(SyncDeviceDatabase(window_, state_));
  EXPECT_EQ(window_.ConsoleLines(),
            (Lines{ToolEcho(state_, "--list"), "vorlax 1.0 f\xC3\xBCr Linux", "Database listing",
                   "PIC12F675 (\xC3\xA4)  8", "PIC16F84 (\xC3\xA4)  18",
                   "The device database was synchronised: 2 devices in 2 families."}));
  EXPECT_EQ(state_.devices, (DeviceList{{"PIC12F675", 8, "PIC12"}, {"PIC16F84", 18, "PIC16"}}));
}

// Lines beyond the line bound are shown cut, and names beyond the database's bound are none;
// the devices around them are taken.
TEST_F(DeviceSyncTest, OversizedListingLinesAreShownCutAndAreNoDevices) {
  const std::string long_name = "PIC16F" + std::string(kMaxDeviceName, '9');
  const std::string long_line = "PIC18F" + std::string(3000, 'K');
  ToolPrints("Database listing\n---\nPIC12F675   8\n" + long_name + "  18\n" + long_line +
             "  28\nPIC16F628A  18\n" + long_line);
  EXPECT_TRUE(SyncDeviceDatabase(window_, state_));
  const std::string cut = long_line.substr(0, kMaxToolLine) + kCutLineMark;
  EXPECT_EQ(
      window_.Calls("line "),
      (Lines{"line " + ToolEcho(state_, "--list"), "line Database listing", "line PIC12F675   8",
             "line " + long_name + "  18", "line " + cut, "line PIC16F628A  18", "line " + cut,
             "line The device database was synchronised: 2 devices in 2 families."}));
  EXPECT_EQ(state_.devices, (DeviceList{{"PIC12F675", 8, "PIC12"}, {"PIC16F628A", 18, "PIC16"}}));
}

// The summary counts the families as the family list names them, each once.
TEST(SyncSummaryTest, CountsDevicesAndTheFamiliesOfTheFamilyList) {
  const struct {
    DeviceList devices;
    const char* line;
  } cases[] = {
      {{{"PIC16F84A", 18, "PIC16"}}, "The device database was synchronised: 1 device in 1 family."},
      {{{"A1", 18, "PIC18"}, {"B1", 18, "PIC18L"}, {"A2", 18, "PIC18"}},
       "The device database was synchronised: 3 devices in 2 families."},
  };
  for (const auto& c : cases) EXPECT_EQ(SyncSummaryLine(c.devices), c.line);
}

TEST_F(DeviceSyncTest, AListingWithoutHeaderOrDevicesKeepsTheListAndSaysWhy) {
  const struct {
    const char* what;
    std::string output;
    Lines console;
  } cases[] = {
      {"no header",
       "PIC12F675   8\n",
       {"PIC12F675   8", "The device database was kept: vorlax printed no \"Database\" listing."}},
      {"no device after the header",
       "Database listing\n------\n",
       {"Database listing", "The device database was kept: the listing named no device."}},
      {"nothing at all",
       "",
       {"The device database was kept: vorlax printed no \"Database\" listing."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingWindow window;
    state_.devices = {{"OLD", 8, "PIC12"}};
    ToolPrints(c.output);
    EXPECT_FALSE(SyncDeviceDatabase(window, state_));
    Lines console = {ToolEcho(state_, "--list")};
    console.insert(console.end(), c.console.begin(), c.console.end());
    EXPECT_EQ(window.ConsoleLines(), console);
    EXPECT_EQ(state_.devices, (DeviceList{{"OLD", 8, "PIC12"}}));
  }
}

// Only how the tool ended tells a listing that stops after two devices from a complete one.
TEST_F(DeviceSyncTest, AListingCountsOnlyWhenTheToolEndedByItself) {
  const std::string listing = "Database listing\n------\nPIC12F675   8\nPIC16F628A   18\n";
  const struct {
    const char* what;
    const char* ending;  // the tool's last command, after it printed the listing
    bool replaced;
  } cases[] = {
      {"crash", "kill -SEGV $$\n", false},
      {"killed", "kill -KILL $$\n", false},
      {"hang-up", "kill -HUP $$\n", false},
      {"exit status 0", "exit 0\n", true},
      // The status it chose itself is no verdict on what it printed.
      {"exit status 3", "exit 3\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingWindow window;
    state_.devices = {{"OLD", 8, "PIC12"}};
    dir_.Write("listing.out", listing);
    dir_.WriteTool("cat '" + dir_.path() + "/listing.out'\n" + c.ending, state_);
    EXPECT_EQ(SyncDeviceDatabase(window, state_), c.replaced);
    Lines console = {ToolEcho(state_, "--list"), "Database listing", "PIC12F675   8",
                     "PIC16F628A   18"};
    if (c.replaced) {
      console.push_back("The device database was synchronised: 2 devices in 2 families.");
      EXPECT_EQ(state_.devices,
                (DeviceList{{"PIC12F675", 8, "PIC12"}, {"PIC16F628A", 18, "PIC16"}}));
    } else {
      console.push_back("The device database was kept: the listing was cut short.");
      EXPECT_EQ(state_.devices, (DeviceList{{"OLD", 8, "PIC12"}}));
    }
    EXPECT_EQ(window.ConsoleLines(), console);
  }
}

TEST_F(DeviceSyncTest, AMissingToolGivesTheBoxAndWhereItWasLookedForAndLeavesTheList) {
  state_.devices = {{"OLD", 8, "PIC12"}};
  state_.tool_directory = dir_.path() + "/";  // no vorlax there
  EXPECT_FALSE(SyncDeviceDatabase(window_, state_));
  EXPECT_EQ(window_.calls,
            (Lines{"line vorlax was looked for in: " + dir_.path() + "/",
                   "message Error!: The Program 'vorlax' can not be found! Please check your "
                   "Path!"}));
  EXPECT_EQ(state_.devices, (DeviceList{{"OLD", 8, "PIC12"}}));
}

}  // namespace
}  // namespace vorlax
