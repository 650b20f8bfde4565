// SPDX-License-Identifier: GPL-2.0-or-later
// Autodetection against scripted tools and the recording window: the detection command, the
// question and the take-over on Yes, and the boxes for an unknown device and a missing tool.
#include <gtest/gtest.h>

#include "base/app_state.h"
#include "base/widget_ids.h"
#include "models/line_reader.h"
#include "selection/autodetect.h"
#include "selection/selection.h"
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

// The window logs a box as "message", its title and its text. The text is compared letter for
// letter, its spelling included.
const char* const kUnknownBox =
    "message Error!: Unknown PIC-Type detectet!\nIs there any PIC connected with Brenner8?\n"
    "Please make sure that you have selected the right socket or ISCP!";

std::string Question(const std::string& name, const std::string& revision) {
  return "question PIC Typ: Detected PIC is:\n   " + name + "  Revision: " + revision +
         "\n\nWould you like To set this Type?";
}

class AutodetectRunTest : public ::testing::Test {
 protected:
  // The devices are set before the combo boxes are filled from them, and the family before its
  // types. PIC12 and 14 Pin give the "--SOCKET 14 -F10" that the tests expect. No device here has
  // 14 pins, so a take-over that fitted the socket to the device would show.
  void SetUp() override {
    state_.devices = {
        {"PIC12F675", 8, "PIC12"}, {"PIC16F628", 18, "PIC16"}, {"PIC16F877", 40, "PIC16"}};
    FillFamilyCombo(window_, state_);
    window_.SetText(kFamilyCombo, "PIC12");
    FillTypeCombo(window_, state_, "PIC12");
    window_.SetText(kTypeCombo, "PIC12F675");
    window_.SetText(kSocketCombo, "14 Pin");
  }
  // The tool writes its arguments, one a line, to args.txt, then runs `body`.
  void Tool(const std::string& body) {
    // The quoted "$@" keeps each argument whole: one with a blank in it stays on one line, and an
    // empty one gives an empty line.
    dir_.WriteTool(
        "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + dir_.path() + "/args.txt'\n" + body,
        state_);
  }
  ScratchDirectory dir_;
  RecordingWindow window_;
  AppState state_;
};

TEST_F(AutodetectRunTest, AsksForTheSelectedSocketWithTheFamilySwitch) {
  // A tool that prints nothing leaves only the echoed command in the log, with no question and no
  // box.
  Tool("");
  Autodetect(window_, state_);
  EXPECT_EQ(dir_.Read("args.txt"), "--auto\n--SOCKET\n14\n-F10\n");
  EXPECT_EQ(window_.calls, Lines{"line " + ToolEcho(state_, "--auto --SOCKET 14 -F10")});
}

TEST_F(AutodetectRunTest, YesTakesOverFamilyAndTypeButNeverTheSocket) {
  Tool("echo 'Brenner8 found'; echo 'detected Type: PIC16F628A rev 012'\n");
  // The answer is queued first because the question is put and answered within Autodetect().
  window_.answers.push_back(true);
  Autodetect(window_, state_);
  EXPECT_EQ(window_.Calls("question "), (Lines{Question("PIC16F628A", "012")}));
  EXPECT_EQ(window_.ConsoleLines(), (Lines{ToolEcho(state_, "--auto --SOCKET 14 -F10"),
                                           "Brenner8 found", "detected Type: PIC16F628A rev 012"}));
  EXPECT_EQ(window_.Text(kFamilyCombo), "PIC16");
  EXPECT_EQ(window_.widgets[kTypeCombo].items, (Lines{"PIC16F628", "PIC16F877"}));
  // The device list holds no PIC16F628A, so the name without its final "A" is selected.
  EXPECT_EQ(window_.Text(kTypeCombo), "PIC16F628");
  EXPECT_EQ(window_.Text(kSocketCombo), "14 Pin");
}

TEST_F(AutodetectRunTest, NoLeavesTheSelectionAsItWas) {
  Tool("echo 'detected Type: PIC16F628A rev 012'\n");
  window_.answers.push_back(false);
  Autodetect(window_, state_);
  // The question did come, so it is the answer that leaves the selection unchanged.
  EXPECT_EQ(window_.Calls("question ").size(), 1u);
  EXPECT_EQ(window_.Text(kFamilyCombo), "PIC12");
  EXPECT_EQ(window_.Text(kTypeCombo), "PIC12F675");
}

TEST_F(AutodetectRunTest, EveryUnknownErrorLineGetsTheBoxAfterItsLine) {
  Tool("echo 'PIC unknown' >&2; echo 'still unknown' >&2\n");
  Autodetect(window_, state_);
  // The whole log is compared because the order counts: each box comes directly behind its own
  // line, not after the tool's last one.
  EXPECT_EQ(window_.calls,
            (Lines{"line " + ToolEcho(state_, "--auto --SOCKET 14 -F10"), "line PIC unknown",
                   kUnknownBox, "line still unknown", kUnknownBox}));
}

// A detection line longer than the line bound is shown cut, and a name beyond the database's
// bound is none: no question for either, whatever else the lines hold.
TEST_F(AutodetectRunTest, OversizedDetectionLinesAreShownCutAndAskNothing) {
  const std::string long_name(kMaxDeviceName + 1, 'N');
  Tool("echo 'detected Type: " + long_name +
       " Revision: 01'\n"
       "printf 'detected Type: PIC16F628A'; head -c 3000 /dev/zero | tr '\\000' x; "
       "echo ' Revision: 01'\n"
       "head -c 3000 /dev/zero | tr '\\000' u >&2; echo ' unknown' >&2\n");
  // A Yes is ready, so a question asked here would change the combo boxes checked at the end.
  window_.answers.push_back(true);
  Autodetect(window_, state_);
  EXPECT_TRUE(window_.Calls("question ").empty());
  // "detected Type: PIC16F628A" has 25 characters, so kMaxToolLine - 25 of the x fill the line to
  // its bound, and the mark is added on top. The revision lies behind the cut, as does the word
  // "unknown" in the error line.
  const std::string cut_detection =
      ("detected Type: PIC16F628A" + std::string(kMaxToolLine - 25, 'x')) + kCutLineMark;
  EXPECT_EQ(window_.Calls("line "),
            (Lines{"line " + ToolEcho(state_, "--auto --SOCKET 14 -F10"),
                   "line detected Type: " + long_name + " Revision: 01", "line " + cut_detection,
                   "line " + std::string(kMaxToolLine, 'u') + kCutLineMark}));
  EXPECT_EQ(window_.Text(kFamilyCombo), "PIC12");
  EXPECT_EQ(window_.Text(kTypeCombo), "PIC12F675");
}

TEST_F(AutodetectRunTest, AMissingToolGivesItsBoxAndWhereItWasLookedFor) {
  // Tool() is not called here, so the directory exists but holds no program.
  state_.tool_directory = dir_.path() + "/";
  Autodetect(window_, state_);
  // The command is not echoed when the tool is not found, and the place searched is named before
  // the box.
  EXPECT_EQ(window_.calls,
            (Lines{"line vorlax was looked for in: " + dir_.path() + "/",
                   "message Error!: The program 'vorlax' can not be found! Please check your "
                   "path!"}));
}

}  // namespace
}  // namespace vorlax
