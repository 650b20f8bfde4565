// SPDX-License-Identifier: GPL-2.0-or-later
// Autodetection on the real window: the detection command, the "PIC Typ" question, the take-over
// of family and type, the error box for an unknown device, and a tool that cannot be started.
#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/app_state.h"
#include "base/widget_ids.h"
#include "base/window.h"
#include "gui/console_view.h"
#include "gui/main_window.h"
#include "gui/widgets.h"
#include "gui/window.h"
#include "gui_fixture.h"
#include "selection/autodetect.h"
#include "selection/selection.h"
#include "support/widget_readers.h"
#include "tool/tool_runner.h"

namespace vorlax::gui::testing {
namespace {

using Lines = std::vector<std::string>;

const char* const kUnknownText =
    "Unknown PIC-Type detectet!\nIs there any PIC connected with Brenner8?\n"
    "Please make sure that you have selected the right socket or ISCP!";

std::string Question(const std::string& name, const std::string& revision) {
  return "Detected PIC is:\n   " + name + "  Revision: " + revision +
         "\n\nWould you like To set this Type?";
}

class AutodetectTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    BuildWindowOnly();
    state_.tool_directory = dir_;
    state_.devices = {{"PIC12F675", 8, "PIC12"},          {"PIC16F628", 18, "PIC16"},
                      {"PIC16F877A", 40, "PIC16"},        {"PIC18F4550", 40, "PIC18"},
                      {"PIC18F45K20", 40, "PIC18FxxKxx"}, {"PIC24FJ64GA002", 28, "PIC24"},
                      {"dsPIC30F4013", 40, "dsPIC30"},    {"PIC10F200", 6, "PIC10"}};
    FillFamilyCombo(MainWindowInterface(), state_);
  }
  // The tool records its arguments in args.txt and runs `body` (a shell script).
  void Tool(const std::string& body) {
    WriteScript("vorlax", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + dir_ +
                              "/args.txt'\n" + body);
  }
  // A press of "Autodetect" as the event loop dispatches it.
  void Press() {
    ClearEventQueue();
    gtk_button_clicked(GTK_BUTTON(WidgetHandle(kAutodetectButton)));
    PumpAndDispatch();
  }
  Lines Arguments() {
    Lines args;
    std::string text = ReadFile("args.txt");
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      args.push_back(text.substr(start, end - start));
    return args;
  }
  void Select(const std::string& family, const std::string& type, const std::string& socket) {
    SetText(kFamilyCombo, family);
    FillTypeCombo(MainWindowInterface(), state_, GetText(kFamilyCombo));
    SetText(kTypeCombo, type);
    SetText(kSocketCombo, socket);
    ClearEventQueue();
  }
};

// The command for each socket and family is the autodetection rule's (AutodetectCommand, tested
// with the rules); here the selection of the real combo boxes reaches the tool.
TEST_F(AutodetectTest, CommandCarriesSocketAndFamilySwitch) {
  Tool("");
  Select("PIC16", "", "28 Pin");
  Press();
  EXPECT_EQ(Arguments(), (Lines{"--auto", "--SOCKET", "28", "-F16"}));
  EXPECT_TRUE(dialogs_.calls.empty());
}

TEST_F(AutodetectTest, QuestionNamesDeviceAndRevisionAndOutputIsEchoed) {
  Tool("echo 'Brenner8 found'\necho 'detected Type: PIC16F628A rev 012'\n");
  Press();
  ASSERT_EQ(dialogs_.calls.size(), 1u);
  EXPECT_EQ(dialogs_.calls[0].kind, DialogCall::kQuestion);
  EXPECT_EQ(dialogs_.calls[0].title, "PIC Typ");
  EXPECT_EQ(dialogs_.calls[0].text, Question("PIC16F628A", "012"));
  // Unlike a device operation, no empty lines close the run.
  EXPECT_EQ(ClosedConsoleLines(), (Lines{ToolEchoOfArguments(Arguments()), "Brenner8 found",
                                         "detected Type: PIC16F628A rev 012"}));
}

// Which family and type a reported name gives is the autodetection rule's (tested with the
// rules); here the real combo boxes take them over, list the family's types, and keep the socket.
TEST_F(AutodetectTest, YesTakesOverFamilyAndTypeButNeverTheSocket) {
  const struct {
    const char* reported;
    const char* family;  // "" = no family selected
    const char* type;    // "" = no type selected
    Lines types;         // what the type combo lists afterwards
  } cases[] = {
      {"PIC16F628A", "PIC16", "PIC16F628", {"PIC16F628", "PIC16F877A"}},
      {"PIC18F45K20", "PIC18FxxKxx", "PIC18F45K20", {"PIC18F45K20"}},
      // A family that the list does not hold: no family, every device listed.
      {"dsPIC33FJ128GP802",
       "",
       "",
       {"PIC12F675", "PIC16F628", "PIC16F877A", "PIC18F4550", "PIC18F45K20", "PIC24FJ64GA002",
        "dsPIC30F4013", "PIC10F200"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reported);
    Select("PIC12", "PIC12F675", "14 Pin");
    Tool(std::string("echo 'detected Type: ") + c.reported + " Rev: 0x1'\n");
    dialogs_.answers = {true};
    Press();
    EXPECT_EQ(GetText(kFamilyCombo), c.family);
    EXPECT_EQ(Items(kTypeCombo), c.types);
    EXPECT_EQ(GetText(kTypeCombo), c.type);
    EXPECT_EQ(GetText(kSocketCombo), "14 Pin");
  }
  EXPECT_EQ(dialogs_.Count(DialogCall::kQuestion), 3);
}

TEST_F(AutodetectTest, TheFamilySwitchFollowsADetectedPic24) {
  Select("PIC12", "PIC12F675", "28 Pin");
  Tool("echo 'detected Type: PIC24FJ64GA002 Rev: 0x1'\n");
  dialogs_.answers = {true};
  Press();
  ASSERT_EQ(GetText(kFamilyCombo), "PIC24");
  dialogs_.answers = {false};
  Press();
  EXPECT_EQ(Arguments(), (Lines{"--auto", "--SOCKET", "28", "-F24"}));
}

// With both PIC16F628 and PIC16F628A listed (as in the simulator's listing), the reported
// PIC16F628A is the one selected, whatever the order of the two.
TEST_F(AutodetectTest, YesSelectsTheReportedNameWhenTheListHoldsIt) {
  for (const DeviceList& devices :
       {DeviceList{{"PIC16F628", 18, "PIC16"}, {"PIC16F628A", 18, "PIC16"}},
        DeviceList{{"PIC16F628A", 18, "PIC16"}, {"PIC16F628", 18, "PIC16"}}}) {
    state_.devices = devices;
    FillFamilyCombo(MainWindowInterface(), state_);
    Select("", "", "18 Pin");
    Tool("echo 'detected Type: PIC16F628A Rev: 0x1'\n");
    dialogs_.answers = {true};
    Press();
    EXPECT_EQ(GetText(kFamilyCombo), "PIC16");
    EXPECT_EQ(GetText(kTypeCombo), "PIC16F628A");
  }
}

TEST_F(AutodetectTest, NoChangesNothing) {
  Select("PIC12", "PIC12F675", "8 Pin");
  Tool("echo 'detected Type: PIC16F628A Rev: 0x1'\n");
  dialogs_.answers = {false};
  Press();
  EXPECT_EQ(dialogs_.Count(DialogCall::kQuestion), 1);
  EXPECT_EQ(GetText(kFamilyCombo), "PIC12");
  EXPECT_EQ(Items(kTypeCombo), (Lines{"PIC12F675"}));
  EXPECT_EQ(GetText(kTypeCombo), "PIC12F675");
  EXPECT_EQ(GetText(kSocketCombo), "8 Pin");
}

TEST_F(AutodetectTest, TwoDetectionLinesAskTwice) {
  Tool("echo 'detected Type: PIC16F628A Rev: 001'\necho 'detected Type: PIC18F4550 Rev: 002'\n");
  dialogs_.answers = {true, true};
  Press();
  ASSERT_EQ(dialogs_.calls.size(), 2u);
  EXPECT_EQ(dialogs_.calls[0].text, Question("PIC16F628A", "001"));
  EXPECT_EQ(dialogs_.calls[1].text, Question("PIC18F4550", "002"));
  EXPECT_EQ(GetText(kTypeCombo), "PIC18F4550");
}

TEST_F(AutodetectTest, UnknownOnStandardErrorShowsTheErrorBox) {
  Tool("echo 'searching' \necho 'PIC unknown' >&2\nsleep 0.2\necho 'done'\n");
  Press();
  ASSERT_EQ(dialogs_.calls.size(), 1u);
  EXPECT_EQ(dialogs_.calls[0].kind, DialogCall::kMessage);
  EXPECT_EQ(dialogs_.calls[0].title, "Error!");
  EXPECT_EQ(dialogs_.calls[0].text, kUnknownText);
  Lines console = ClosedConsoleLines();
  EXPECT_NE(std::find(console.begin(), console.end(), "PIC unknown"), console.end());
}

TEST_F(AutodetectTest, EveryUnknownLineGetsItsBoxAlsoAfterTheOutputEnded) {
  Tool("echo 'first unknown' >&2\necho 'second unknown' >&2\necho 'third unknown' >&2\n");
  Press();
  EXPECT_EQ(dialogs_.Count(DialogCall::kMessage), 3);
  EXPECT_EQ(ClosedConsoleLines(), (Lines{ToolEchoOfArguments(Arguments()), "first unknown",
                                         "second unknown", "third unknown"}));
}

TEST_F(AutodetectTest, QuestionComesBeforeErrorBoxOfTheSamePass) {
  // The error line is waiting when the output line of the same pass arrives.
  Tool("echo 'Device unknown' >&2\nsleep 0.3\necho 'detected Type: PIC16F628A Rev: 001'\n");
  Press();
  ASSERT_EQ(dialogs_.calls.size(), 2u);
  EXPECT_EQ(dialogs_.calls[0].kind, DialogCall::kQuestion);
  EXPECT_EQ(dialogs_.calls[1].kind, DialogCall::kMessage);
  EXPECT_EQ(dialogs_.calls[1].text, kUnknownText);
  EXPECT_EQ(ClosedConsoleLines(), (Lines{ToolEchoOfArguments(Arguments()),
                                         "detected Type: PIC16F628A Rev: 001", "Device unknown"}));
}

TEST_F(AutodetectTest, EmptyThirdFieldSelectsNothingAndListsEverything) {
  Select("PIC16", "PIC16F628", "18 Pin");
  Tool("echo 'detected Type:  PIC16F628A Rev: 001'\n");  // two blanks: an empty third field
  dialogs_.answers = {true};
  Press();
  ASSERT_EQ(dialogs_.calls.size(), 1u);
  EXPECT_EQ(dialogs_.calls[0].text, Question("", "001"));
  EXPECT_EQ(GetText(kFamilyCombo), "");
  EXPECT_EQ(ItemCount(kTypeCombo), 8);
  EXPECT_EQ(GetState(kTypeCombo), -1);
  EXPECT_EQ(GetText(kSocketCombo), "18 Pin");
}

TEST_F(AutodetectTest, ToolThatCannotStartHasItsOwnMessage) {
  AppendLine("before");
  Press();  // no vorlax in the tool directory
  ASSERT_EQ(dialogs_.calls.size(), 1u);
  EXPECT_EQ(dialogs_.calls[0].title, "Error!");
  EXPECT_EQ(dialogs_.calls[0].text,
            "The program 'vorlax' can not be found! Please check your path!");
  EXPECT_EQ(ClosedConsoleLines(), (Lines{"before", "vorlax was looked for in: " + dir_ + "/"}));
}

}  // namespace
}  // namespace vorlax::gui::testing
