// SPDX-License-Identifier: GPL-2.0-or-later
// The selection handlers against the recording window: the refill after a sync, the start-up
// restore, the socket of a chosen type and the current family switch.
#include <gtest/gtest.h>

#include "base/app_state.h"
#include "base/widget_ids.h"
#include "selection/selection.h"
#include "tool/device_arguments.h"
#include "../support/recording_window.h"

namespace vorlax {
namespace {

using Lines = std::vector<std::string>;
using testing::RecordingWindow;

// Drives the selection handlers on a recording window and reads back the items, text and selected
// index of the family, type and socket combos. The fixture's four devices form three families,
// with PIC16 the only one holding two types, so a type index of 1 is valid there alone. An index
// of -1 means that nothing is selected.
class SelectionHandlersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state_.devices = {{"PIC12F675", 8, "PIC12"},
                      {"PIC16F628A", 18, "PIC16"},
                      {"PIC16F877A", 40, "PIC16"},
                      {"PIC18F2550", 28, "PIC18"}};
  }
  RecordingWindow window_;
  AppState state_;
};

TEST_F(SelectionHandlersTest,
       RefillAfterSyncSelectsTheFirstFamilyAndListsItsTypesKeepingTheSocket) {
  // A socket set beforehand shows that the refill leaves it alone, even though the one type listed
  // has 8 pins.
  window_.SetText(kSocketCombo, "14 Pin");
  RefillAfterSync(window_, state_);
  EXPECT_EQ(window_.widgets[kFamilyCombo].items, (Lines{"PIC12", "PIC16", "PIC18"}));
  EXPECT_EQ(window_.Text(kFamilyCombo), "PIC12");
  EXPECT_EQ(window_.widgets[kTypeCombo].items, (Lines{"PIC12F675"}));
  EXPECT_EQ(window_.State(kTypeCombo), -1);
  EXPECT_EQ(window_.Text(kSocketCombo), "14 Pin");
}

TEST_F(SelectionHandlersTest, RestoreSelectsTheStoredFamilyTypeAndSocket) {
  // Indices count from 0: family 1 is PIC16, type 1 is the second name within that family, not
  // within the whole device list, and socket 4 is "40 Pin".
  RestoreSelection(window_, state_, 1, 1, 4);
  EXPECT_EQ(window_.Text(kFamilyCombo), "PIC16");
  EXPECT_EQ(window_.widgets[kTypeCombo].items, (Lines{"PIC16F628A", "PIC16F877A"}));
  EXPECT_EQ(window_.Text(kTypeCombo), "PIC16F877A");
  EXPECT_EQ(window_.Text(kSocketCombo), "40 Pin");
}

TEST_F(SelectionHandlersTest, RestoreOfIndicesBeyondTheListsSelectsNothingAndListsEveryType) {
  RestoreSelection(window_, state_, 7, 9, 6);
  EXPECT_EQ(window_.State(kFamilyCombo), -1);
  // With no family selected the type list is not narrowed, so all four devices appear.
  EXPECT_EQ(window_.widgets[kTypeCombo].items.size(), 4u);
  EXPECT_EQ(window_.State(kTypeCombo), -1);
  EXPECT_EQ(window_.State(kSocketCombo), -1);
}

TEST_F(SelectionHandlersTest, ATypeChoosesItsSocketAndAnUnknownTypeLeavesIt) {
  FillTypeCombo(window_, state_, "");
  window_.SetText(kSocketCombo, "ICSP");
  window_.SetText(kTypeCombo, "PIC18F2550");
  SelectSocketForType(window_, state_);
  EXPECT_EQ(window_.Text(kSocketCombo), "28 Pin");
  // With no type selected there is no socket to propose, so the "28 Pin" from the step before must
  // stay.
  window_.SetState(kTypeCombo, -1);
  SelectSocketForType(window_, state_);
  EXPECT_EQ(window_.Text(kSocketCombo), "28 Pin");
}

TEST_F(SelectionHandlersTest, TheFamilySwitchFollowsTheFamilyCombo) {
  FillFamilyCombo(window_, state_);
  // Filling the list alone gives no switch; it takes a family in the combo.
  EXPECT_EQ(CurrentFamilyFlag(window_), "");
  window_.SetText(kFamilyCombo, "PIC18");
  EXPECT_EQ(CurrentFamilyFlag(window_), "-F18");
}

}  // namespace
}  // namespace vorlax
