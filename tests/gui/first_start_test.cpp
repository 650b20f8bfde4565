// SPDX-License-Identifier: GPL-2.0-or-later
// The first start of an installed program that finds no tool: the console says where the
// tool's folder is set and where the installed simulator is, in lines that fit it whole.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../support/privileges.h"
#include "app/app_state.h"
#include "app/widget_ids.h"
#include "app/window.h"
#include "gui/main_window.h"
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

// Another user's settings file in the working directory names a tool folder: the start runs no
// tool from there, shows no folder and no owner, and says whose file it is and what to do.
TEST_F(FirstStartTest, AnotherUsersSettingsFileChoosesNoTool) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the file to another user";
  const std::string ran = dir_ + "/planted-tool-ran";
  ASSERT_EQ(mkdir((dir_ + "/b").c_str(), 0755), 0);
  WriteScript("b/vorlax", "touch '" + ran + "'\n");
  WriteFile("vorlaxGUI.ini", "[vorlax]\nPath2vorlax = " + dir_ + "/b/\n[Misc]\nOwner = bee\n");
  ASSERT_EQ(chown("vorlaxGUI.ini", test_support::kNobody, test_support::kNogroup), 0);
  StartProgram();
  const Lines lines = ConsoleLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0] + lines[1],
            dir_ + "/vorlaxGUI.ini belongs to nobody: set the tool folder with \"Select\".");
  EXPECT_EQ(lines[2], "Searching for vorlax ...");
  EXPECT_EQ(access(ran.c_str(), F_OK), -1) << "the planted tool ran";
  EXPECT_EQ(MainWindowInterface().Text(kToolPathEntry), "");
  EXPECT_EQ(MainWindowInterface().Text(kOwnerEntry), "");
}

}  // namespace
}  // namespace vorlax::gui::testing
