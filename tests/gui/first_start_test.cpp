// SPDX-License-Identifier: GPL-2.0-or-later
// The first start of an installed program that finds no tool: the console says where the
// tool's folder is set and where the installed simulator is, in lines that fit it whole.
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../support/privileges.h"
#include "base/app_state.h"
#include "base/widget_ids.h"
#include "base/window.h"
#include "gui/main_window.h"
#include "gui/console_view.h"
#include "gui/widgets.h"
#include "gui/window.h"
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
  // One message, wrapped by the console; before the probe.
  std::string text;
  for (const std::string& line : ConsoleLines()) text += line;
  const std::string said = "vorlaxgui: " + dir_ +
                           "/vorlaxGUI.ini belongs to nobody: set the tool folder with \"Select\".";
  EXPECT_EQ(text.rfind(said + "Searching for vorlax ...", 0), 0u) << text;
  EXPECT_EQ(access(ran.c_str(), F_OK), -1) << "the planted tool ran";
  EXPECT_EQ(MainWindowInterface().Text(kToolPathEntry), "");
  EXPECT_EQ(MainWindowInterface().Text(kOwnerEntry), "");
}

// The tool's folder typed into the real entry counts as soon as the entry loses the focus: the
// console says so, and the next press of a button runs it; no restart is needed.
TEST_F(FirstStartTest, ATypedToolFolderIsUsedOnceTheEntryLosesTheFocus) {
  StartProgram();
  ASSERT_EQ(mkdir((dir_ + "/tool").c_str(), 0755), 0);
  WriteFile("tool/vorlax", "#!/bin/sh\necho \"tool ran: $*\"\n", 0755);
  gtk_entry_set_text(GTK_ENTRY(WidgetHandle(kToolPathEntry)), (dir_ + "/empty/").c_str());
  LoseFocus(kToolPathEntry);
  PumpAndDispatch();
  gtk_entry_set_text(GTK_ENTRY(WidgetHandle(kToolPathEntry)), (dir_ + "/tool").c_str());
  LoseFocus(kToolPathEntry);
  PumpAndDispatch();
  EXPECT_EQ(state_.tool_directory, dir_ + "/tool");
  gtk_button_clicked(GTK_BUTTON(WidgetHandle(kBlankButton)));
  PumpAndDispatch();
  EXPECT_TRUE(dialogs_.calls.empty());
  Lines lines = ConsoleLines();
  ASSERT_GE(lines.size(), 8u);
  lines.erase(lines.begin(), lines.end() - 8);
  EXPECT_EQ(lines,
            (Lines{"Not used, as it holds no vorlax: " + dir_ + "/empty/",
                   "vorlax is used from: " + dir_ + "/tool/",
                   "\"Sync GUI-DB with vorlax\" on the Settings tab fills the empty device "
                   "lists.",
                   ToolEcho("--blank --SOCKET 8"), "tool ran: --blank --SOCKET 8", "", "", ""}));
}

}  // namespace
}  // namespace vorlax::gui::testing
