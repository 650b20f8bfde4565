// SPDX-License-Identifier: GPL-2.0-or-later
// The demo ships a ready device database so that its first view lists devices: it must be
// exactly what "Sync GUI-DB with vorlax" makes from the simulator's listing. After a change of
// the listing or of its family rules, run this test with VORLAX_UPDATE_DEMO_DATABASE=1 to
// write demo/picDB.ini anew. Its first view selects the device of its own HEX file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "base/app_state.h"
#include "base/widget_ids.h"
#include "base/window.h"
#include "gui/main_window.h"
#include "gui/widgets.h"
#include "gui/window.h"
#include "gui_fixture.h"
#include "selection/device_sync.h"
#include "storage/device_database.h"
#include "tool/tool_runner.h"

namespace vorlax::gui::testing {
namespace {

const char* const kDemoDatabase = TEST_DATA_DIR "/../../demo/picDB.ini";
const char* const kPrepareDemo = TEST_DATA_DIR "/../../scripts/prepare-demo.sh";

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class DemoDatabaseTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    BuildWindowOnly();
  }
};

TEST_F(DemoDatabaseTest, ShippedDatabaseIsTheSimulatorsSynchronisedListing) {
  std::string copy = "mkdir tool && cp '" SIM_BINARY "' tool/vorlax";
  ASSERT_EQ(std::system(copy.c_str()), 0);
  state_.tool_directory = dir_ + "/tool/";
  SyncDeviceDatabase(MainWindowInterface(), state_);
  ASSERT_GT(state_.devices.size(), 100u);
  SaveDeviceDatabase(state_.devices, dir_ + "/picDB.ini");
  const std::string synchronised = Contents(dir_ + "/picDB.ini");
  ASSERT_FALSE(synchronised.empty());
  const char* update = std::getenv("VORLAX_UPDATE_DEMO_DATABASE");
  if (update && std::string(update) == "1") {
    std::ofstream(kDemoDatabase, std::ios::binary) << synchronised;
    GTEST_SKIP() << "wrote " << kDemoDatabase;
  }
  EXPECT_EQ(Contents(kDemoDatabase), synchronised)
      << "demo/picDB.ini is stale: run this test with VORLAX_UPDATE_DEMO_DATABASE=1";
  // And the program reads it back into the same list.
  DeviceList loaded;
  LoadDeviceDatabase(loaded, kDemoDatabase);
  ASSERT_EQ(loaded.size(), state_.devices.size());
}

// What `make run` shows first: blink.hex as the source, and the device that demo/info.txt
// says it is for, ready for "Write PIC" with the simulator found as the tool.
class DemoFirstViewTest : public GuiTest {};

TEST_F(DemoFirstViewTest, SelectsTheDeviceOfTheDemosHexFile) {
  const std::string prepare =
      std::string("bash '") + kPrepareDemo + "' '" + dir_ + "' '" + SIM_BINARY "'";
  ASSERT_EQ(std::system(prepare.c_str()), 0);
  StartProgram();
  EXPECT_EQ(GetText(kFamilyCombo), "PIC16");
  EXPECT_EQ(GetText(kTypeCombo), "PIC16F628A");
  EXPECT_EQ(GetText(kSocketCombo), "18 Pin");
  EXPECT_EQ(GetText(kSourceFileEntry), dir_ + "/blink.hex");
  EXPECT_NE(Contents(dir_ + "/info.txt").find("PIC16F628A in its 18-pin socket"),
            std::string::npos);
  ASSERT_GE(ConsoleLines().size(), 2u);
  EXPECT_NE(ConsoleLines()[1], "vorlax not found!");
}

// The demo's simulator keeps the chips of its sockets beside itself, in tool/vorlax-sim.ini,
// not in the user's state directory.
TEST_F(DemoFirstViewTest, SimulatorKeepsItsStateInTheDemoFolder) {
  const std::string prepare =
      std::string("bash '") + kPrepareDemo + "' '" + dir_ + "' '" + SIM_BINARY "'";
  ASSERT_EQ(std::system(prepare.c_str()), 0);
  const std::string run = "cd '" + dir_ + "/tool' && env HOME='" + dir_ +
                          "/home' XDG_STATE_HOME='" + dir_ +
                          "/state' ./vorlax --sim-insert PIC16F684 --SOCKET 14 >/dev/null";
  ASSERT_EQ(std::system(run.c_str()), 0);
  EXPECT_NE(Contents(dir_ + "/tool/vorlax-sim.ini").find("device = PIC16F684"), std::string::npos);
  EXPECT_NE(access((dir_ + "/state").c_str(), F_OK), 0);
}

}  // namespace
}  // namespace vorlax::gui::testing
