// SPDX-License-Identifier: GPL-2.0-or-later
// The numbers by which every part of the program addresses the widgets of the main window.
#pragma once

namespace vorlax {

enum WidgetId : int {
  kMainPanel = 0,
  kSourceFrame = 2,
  kSourceFileEntry = 3,
  kLoadHexButton = 4,
  kPicTypeFrame = 5,
  kTypeCombo = 6,
  kFamilyCombo = 7,
  kSocketCombo = 8,
  kAutodetectButton = 9,
  kForceTypeCheck = 10,
  kActionsFrame = 11,
  // The action buttons; each is the number of its row in tool/action_table.h, which checks that
  // a row's number is free.
  kWriteButton = 12,
  kReadButton = 13,
  kCompareButton = 14,
  kBlankButton = 15,
  kEraseButton = 16,
  kReanimateButton = 17,
  kRemoveCpButton = 18,
  kRunButton = 19,
  kToolPathFrame = 21,
  kToolPathEntry = 22,
  kSelectPathButton = 23,
  kSyncDbButton = 24,
  kCalibrateButton = 25,
  kFirmwareButton = 26,
  kSelectHintText = 28,
  kConsoleImage = 29,
  kConsoleScrollbar = 30,
  kShowAfterReadCheck = 31,
  kOwnerLabel = 32,
  kOwnerEntry = 33,
  kInfoEditor = 34,
  kFirstHexEditor = 35,
};

// Every fixed number but the action buttons' (their rows in tool/action_table.h hold those),
// for the checks below and the window's tests.
constexpr WidgetId kFixedWidgets[] = {
    kMainPanel,          kSourceFrame,    kSourceFileEntry, kLoadHexButton,    kPicTypeFrame,
    kTypeCombo,          kFamilyCombo,    kSocketCombo,     kAutodetectButton, kForceTypeCheck,
    kActionsFrame,       kToolPathFrame,  kToolPathEntry,   kSelectPathButton, kSyncDbButton,
    kCalibrateButton,    kFirmwareButton, kSelectHintText,  kConsoleImage,     kConsoleScrollbar,
    kShowAfterReadCheck, kOwnerLabel,     kOwnerEntry,      kInfoEditor,
};

constexpr bool FixedWidgetsBelowHexViews() {
  for (WidgetId id : kFixedWidgets)
    if (id < 0 || id >= kFirstHexEditor) return false;
  return true;
}
// HEX views are numbered from kFirstHexEditor on, one more for each tab opened.
static_assert(FixedWidgetsBelowHexViews(), "a fixed widget number lies in the HEX views' range");

// The three fixed tabs of the main panel; HEX tabs follow from index 3 on.
enum FixedTab : int { kBurningTab = 0, kSettingsTab = 1, kInfoTab = 2, kFirstHexTab = 3 };

}  // namespace vorlax
