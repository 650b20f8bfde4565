// SPDX-License-Identifier: GPL-2.0-or-later
// Which events reach which handler, against the recording window: the close request ends the
// loop unhandled, events of widgets without a handler are ignored, and every row of the table
// reaches its operation.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/app_state.h"
#include "base/widget_ids.h"
#include "control/dispatch.h"
#include "tool/action_table.h"
#include "tool/tool_runner.h"
#include "../support/recording_window.h"

namespace vorlax {
namespace {

using Lines = std::vector<std::string>;
using testing::RecordingWindow;
using testing::ScratchDirectory;
using testing::ToolEcho;

// The type defaults to a plain event, which is what the button tests send; lists and entries need
// a change or focus type named.
AppEvent WidgetEvent(int number, int type = kEventPlain) {
  AppEvent event;
  event.kind = kEventWidget;
  event.object = number;
  event.type = type;
  return event;
}

// For a shortcut, object is the shortcut's number: the tests below use 0 for Escape and 1 for one
// that nothing handles.
AppEvent EventOfKind(int kind, int object = 0) {
  AppEvent event;
  event.kind = kind;
  event.object = object;
  return event;
}

// Gives each test a state with one device in each of two families and a scratch tool that leaves
// its first argument in first.txt. That file shows whether the tool ran and with which option.
class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state_.devices = {{"PIC12F675", 8, "PIC12"}, {"PIC16F628", 18, "PIC16"}};
    // The tool records its first argument.
    dir_.WriteTool("printf '%s\\n' \"$1\" > '" + dir_.path() + "/first.txt'\necho 'tool ran'\n",
                   state_);
  }

  ScratchDirectory dir_;
  RecordingWindow window_;
  AppState state_;
};

// False is the signal to leave the loop. The open HEX tab must still be there afterwards and the
// window must have seen no call, so closing is left to whoever runs the loop.
TEST_F(DispatchTest, ACloseRequestEndsTheLoopAndReachesNoHandler) {
  window_.tabs.push_back({"a.hex", "/a.hex"});
  window_.current_tab = kFirstHexTab;
  EXPECT_FALSE(Dispatch(window_, state_, EventOfKind(kEventClose)));
  EXPECT_TRUE(window_.calls.empty());
  EXPECT_EQ(window_.TabCount(), kFirstHexTab + 1);
}

TEST_F(DispatchTest, EventsWithoutAnOwnerAreIgnored) {
  window_.tabs.push_back({"a.hex", "/a.hex"});
  // A HEX tab is current so that a shortcut wrongly taken for Escape would close it and change the
  // tab count.
  window_.current_tab = kFirstHexTab;
  const struct {
    const char* name;
    AppEvent event;
  } cases[] = {
      {"source entry", WidgetEvent(kSourceFileEntry, kEventChange)},
      {"socket list", WidgetEvent(kSocketCombo, kEventChange)},
      {"force check box", WidgetEvent(kForceTypeCheck)},
      {"owner entry", WidgetEvent(kOwnerEntry, kEventFocusLost)},
      {"a HEX view", WidgetEvent(kFirstHexEditor)},
      {"a number no widget has", WidgetEvent(1)},
      {"another shortcut", EventOfKind(kEventShortcut, 1)},
      {"toolkit work without an event", EventOfKind(kEventNone)},
      {"nothing pending", EventOfKind(kEventNothingPending)},
      {"the family list gains the focus", WidgetEvent(kFamilyCombo, kEventFocusGained)},
      {"the tool directory entry changes", WidgetEvent(kToolPathEntry, kEventChange)},
  };
  // One window serves all cases without being cleared, so each check also covers the events before
  // it. True means the loop goes on although nothing was done.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Dispatch(window_, state_, c.event));
    EXPECT_EQ(window_.calls, Lines{});
    EXPECT_EQ(window_.pumps, 0);
    EXPECT_EQ(window_.TabCount(), kFirstHexTab + 1);
    EXPECT_EQ(window_.Text(kTypeCombo), "");
  }
  // access gives 0 if the file is there, so a nonzero result means that no event above started the
  // tool.
  EXPECT_NE(access((dir_.path() + "/first.txt").c_str(), F_OK), 0) << "the tool ran";
}

// Every row of the action table has its button dispatched to its operation: the tool runs with
// the row's option (a row with a file to choose gets one).
TEST_F(DispatchTest, EachActionButtonRunsItsOperation) {
  for (const ActionRow& row : kActionTable) {
    SCOPED_TRACE(row.option);
    // Removes the previous row's record; otherwise a button that ran nothing could pass on a stale
    // file.
    unlink((dir_.path() + "/first.txt").c_str());
    window_.calls.clear();
    // Set anew for each row, whether or not it opens a chooser, so a path left unused by one row
    // does not add up with the next.
    window_.chosen = {dir_.path() + "/read into.hex"};
    EXPECT_TRUE(Dispatch(window_, state_, WidgetEvent(row.button)));
    EXPECT_EQ(dir_.Read("first.txt"), std::string(row.option) + "\n");
    // The command line of the operation (its arguments are the actions' tests'), the output and
    // the two empty lines that close the run.
    const std::string echo = "line " + ToolEcho(state_, row.option) + " ";
    // Finds the echoed command line by its beginning, as further arguments may follow the option.
    // The space that ends echo keeps an option from matching a longer one that starts the same
    // way.
    auto run = std::find_if(window_.calls.begin(), window_.calls.end(),
                            [&](const std::string& call) { return call.rfind(echo, 0) == 0; });
    ASSERT_NE(run, window_.calls.end()) << ::testing::PrintToString(window_.calls);
    // Takes the three calls after the command line. The bound is the smaller of 4 and what is
    // left, so a run cut short gives a shorter list and a failed comparison instead of reading
    // past the end.
    EXPECT_EQ(Lines(run + 1, run + std::min<std::ptrdiff_t>(4, window_.calls.end() - run)),
              (Lines{"text tool ran\n", "line ", "line "}));
    // A row without steps makes these four calls and no others: the command line, the output and
    // two empty lines. Rows with steps may add calls around them, so only the run itself is
    // checked there.
    if (!row.steps) {
      EXPECT_EQ(run, window_.calls.begin());
      EXPECT_EQ(window_.calls.size(), 4u);
    }
  }
}

TEST_F(DispatchTest, EachChooserButtonOpensItsChooser) {
  const struct {
    int button;
    const char* call;
  } cases[] = {
      {kLoadHexButton, "chooser Please select HEX-File!"},
      {kReadButton, "chooser Please select a File to read into!"},
      {kFirmwareButton, "chooser Please select the HEX-File for the Brenner8 firmware!"},
      {kSelectPathButton, "chooser Please select the path to vorlax!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    window_.calls.clear();
    EXPECT_TRUE(
        Dispatch(window_, state_, WidgetEvent(c.button)));  // cancelled: nothing else happens
    // Compares the whole record, so a message or a tool run after the cancelled chooser would fail
    // here.
    EXPECT_EQ(window_.calls, Lines{c.call});
  }
}

TEST_F(DispatchTest, TheFamilyListFillsTheTypesWhenItChanges) {
  window_.ReplaceItems(kFamilyCombo, {"PIC12", "PIC16"});
  window_.SetText(kFamilyCombo, "PIC16");
  // Losing the focus must not fill the list; only the change event does. Of the two devices in the
  // state, just PIC16F628 belongs to the chosen family.
  EXPECT_TRUE(Dispatch(window_, state_, WidgetEvent(kFamilyCombo, kEventFocusLost)));
  EXPECT_TRUE(window_.widgets[kTypeCombo].items.empty());
  EXPECT_TRUE(Dispatch(window_, state_, WidgetEvent(kFamilyCombo, kEventChange)));
  EXPECT_EQ(window_.widgets[kTypeCombo].items, Lines{"PIC16F628"});
}

TEST_F(DispatchTest, ATypedToolDirectoryIsCheckedWhenTheEntryLosesTheFocus) {
  const std::string typed = "/tmp/\xe2\x86\x92 \xD0\x9F\xD1\x80/";  // an arrow and Cyrillic
  window_.Type(kToolPathEntry, typed);
  EXPECT_TRUE(Dispatch(window_, state_, WidgetEvent(kToolPathEntry, kEventFocusGained)));
  EXPECT_TRUE(window_.ConsoleLines().empty());
  EXPECT_TRUE(Dispatch(window_, state_, WidgetEvent(kToolPathEntry, kEventFocusLost)));
  // The refusal appears in the console with the typed name unaltered, and no message box
  // interrupts the user.
  EXPECT_EQ(window_.ConsoleLines(), (Lines{"Not used, as it holds no vorlax: " + typed}));
  EXPECT_TRUE(window_.Calls("message").empty());
}

TEST_F(DispatchTest, TheConsoleFollowsItsScrollBar) {
  // The event carries no position, so the handler has to read the 7 from the scroll bar's state.
  window_.SetState(kConsoleScrollbar, 7);
  EXPECT_TRUE(Dispatch(window_, state_, WidgetEvent(kConsoleScrollbar)));
  EXPECT_EQ(window_.calls, Lines{"scroll console 7"});
}

TEST_F(DispatchTest, EscapeClosesTheCurrentHexTabButNoFixedOne) {
  window_.tabs.push_back({"a.hex", "/a.hex"});
  // With a fixed tab current, Escape is still handled without ending the loop, but the tab count
  // stays. The removal recorded at the end names index 3, the first HEX tab.
  window_.current_tab = kInfoTab;
  EXPECT_TRUE(Dispatch(window_, state_, EventOfKind(kEventShortcut, 0)));
  EXPECT_EQ(window_.TabCount(), kFirstHexTab + 1);
  window_.current_tab = kFirstHexTab;
  EXPECT_TRUE(Dispatch(window_, state_, EventOfKind(kEventShortcut, 0)));
  EXPECT_EQ(window_.Calls("remove tab"), Lines{"remove tab 3"});
}

TEST_F(DispatchTest, DroppedFilesOpenInTabsOfTheirOwn) {
  const std::string file = dir_.Write("one.hex", ":00000001FF\n");
  AppEvent drop = EventOfKind(kEventDrop);
  // The drop mixes a file that exists with one that does not: the first must still open, and the
  // second must add a console line but no tab.
  drop.uris = {"file://" + file, "file://" + dir_.path() + "/gone.hex"};
  EXPECT_TRUE(Dispatch(window_, state_, drop));
  EXPECT_EQ(window_.Calls("tab"), Lines{"tab one.hex"});
  EXPECT_EQ(window_.Text(kSourceFileEntry), file);
  // The file taken is checked; the missing one is named.
  const Lines lines = window_.ConsoleLines();
  ASSERT_EQ(lines.size(), 2u);
  // The file holds only the record that ends a HEX file, whose leading byte count is 00, hence no
  // addresses and 0 data bytes.
  EXPECT_EQ(lines[0], "one.hex fills no addresses (0 data bytes)");
  EXPECT_NE(lines[1].find("gone.hex"), std::string::npos) << lines[1];
}

// The handlers work on the state they are handed, and on no other: the devices listed come from
// it, and what the user chose is remembered in it.
TEST_F(DispatchTest, HandlersReadAndChangeTheStateTheyAreGiven) {
  // A second state with a family that the fixture's state lacks. Had the handler looked in state_,
  // the type list would come out empty instead of showing PIC18F452.
  AppState other;
  other.devices = {{"PIC18F452", 40, "PIC18"}};
  window_.ReplaceItems(kFamilyCombo, {"PIC16", "PIC18"});
  window_.SetText(kFamilyCombo, "PIC18");
  EXPECT_TRUE(Dispatch(window_, other, WidgetEvent(kFamilyCombo, kEventChange)));
  EXPECT_EQ(window_.widgets[kTypeCombo].items, Lines{"PIC18F452"});

  const std::string file = dir_.Write("one.hex", ":00000001FF\n");
  AppEvent drop = EventOfKind(kEventDrop);
  drop.uris = {"file://" + file};
  EXPECT_TRUE(Dispatch(window_, other, drop));
  EXPECT_EQ(other.settings.last_source, file);
  // The dropped file is remembered only in the state passed in; a handler keeping a state of its
  // own or a global one would fail one of these two checks.
  EXPECT_EQ(state_.settings.last_source, "");
}

}  // namespace
}  // namespace vorlax
