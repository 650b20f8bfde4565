// SPDX-License-Identifier: GPL-2.0-or-later
// The first start of an installed program that finds no tool: the console says where the
// tool's folder is set and where the installed simulator is, in lines that fit it whole.
#include <string>
#include <vector>

#include "app/app_state.h"
#include "gui/console_view.h"
#include "gui_fixture.h"

namespace vorlax::gui::testing {
namespace {

using Lines = std::vector<std::string>;

class FirstStartTest : public GuiTest {};

TEST_F(FirstStartTest, WithoutAToolTheConsoleNamesTheSettingAndTheInstalledSimulator) {
  state_.simulator_folder = "/usr/libexec/vorlaxgui/";
  StartProgram();
  EXPECT_EQ(ConsoleLines(),
            (Lines{"Searching for vorlax ...", "vorlax not found!",
                   "vorlax was looked for in: " + dir_ + "/",
                   "Set the folder that holds vorlax with \"Select\" on the Settings tab.",
                   "To try the program without a programmer, select the simulator's folder:",
                   "/usr/libexec/vorlaxgui/", ""}));
}

TEST_F(FirstStartTest, WithoutAnInstalledSimulatorOnlyTheSettingIsNamed) {
  StartProgram();
  EXPECT_EQ(ConsoleLines(),
            (Lines{"Searching for vorlax ...", "vorlax not found!",
                   "vorlax was looked for in: " + dir_ + "/",
                   "Set the folder that holds vorlax with \"Select\" on the Settings tab.", ""}));
}

}  // namespace
}  // namespace vorlax::gui::testing
