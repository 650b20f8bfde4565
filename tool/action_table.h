// SPDX-License-Identifier: GPL-2.0-or-later
// The device operations of the "PIC - Actions" frame, one row each. A row is everything about
// an action: its button's widget number and label, the tool's option, what its parameter string
// takes after the option, the socket and the family switch, and the steps of a press. The
// parameter strings (tool/action_commands.cpp), the press handler (tool/actions.cpp), the
// dispatch (control/dispatch.cpp) and the frame's buttons (gui/main_window_gtk.cpp, in the order
// of the rows) all come from this table, and the tests walk it.
#pragma once
#include <cstddef>
#include <iterator>

#include "base/widget_ids.h"
#include "tool/actions.h"

namespace vorlax {

// What a parameter string holds after the option, the socket and the family switch, in this
// order (the strings are the tool's language: each blank counts).
enum ActionTakes : unsigned {
  kTakesNothing = 0,
  kTakesForcedType = 1u << 0,     // a blank, then "--PIC " and the type when the type is forced
  kTakesType = 1u << 1,           // " --PIC " and the type, forced or not
  kTakesSourceFile = 1u << 2,     // " --IN " and the source file, quoted
  kTakesChosenFile = 1u << 3,     // " --OUT " and the file chosen to read into, quoted
  kTakesTrailingBlank = 1u << 4,  // a blank that ends the string
};

// The steps of a press beyond the run; nullptr: the tool runs once with the row's string.
using ActionSteps = void (*)(Window& window, AppState& state, const ActionRow& row);

struct ActionRow {
  int button;          // the button's widget number: below kFirstHexEditor and no other's
  const char* label;   // "_" before the letter Alt presses (none another control of the tab uses)
  const char* option;  // the tool's option that starts the parameter string
  unsigned takes;      // ActionTakes
  ActionSteps steps;
};

// The buttons' place in the frame follows from the order: two rows of four, column by column
// (Write/Read, Compare/Blank, ...); a ninth action starts a third row.
inline constexpr ActionRow kActionTable[] = {
    {kWriteButton, "_Write PIC", "--write", kTakesForcedType | kTakesSourceFile, nullptr},
    {kReadButton, "_Read PIC", "--read", kTakesChosenFile, ReadIntoChosenFile},
    {kCompareButton, "_Compare PIC", "--compare", kTakesSourceFile, nullptr},
    {kBlankButton, "_Test Blank", "--blank", kTakesTrailingBlank, nullptr},
    {kEraseButton, "_Erase PIC", "--erase", kTakesTrailingBlank, nullptr},
    {kRemoveCpButton, "Re_move CP", "--remove", kTakesTrailingBlank, nullptr},
    {kReanimateButton, "Rea_nimate", "--reanimate", kTakesType, nullptr},
    {kRunButton, "R_un PIC", "--run", kTakesType, nullptr},
};
inline constexpr size_t kActionCount = std::size(kActionTable);

// The row of an action button, nullptr for any other widget number.
constexpr const ActionRow* ActionOfButton(int button) {
  for (const ActionRow& row : kActionTable)
    if (row.button == button) return &row;
  return nullptr;
}

namespace action_table_checks {

constexpr bool IsFixedWidget(int number) {
  for (WidgetId id : kFixedWidgets)
    if (id == number) return true;
  return false;
}

// Every row's number is free: not another fixed widget's, nor another row's, nor in the HEX
// views' range; and every row is whole.
constexpr bool RowsAreSound() {
  for (size_t i = 0; i < kActionCount; ++i) {
    const ActionRow& row = kActionTable[i];
    if (row.button <= kMainPanel || row.button >= kFirstHexEditor) return false;
    if (IsFixedWidget(row.button)) return false;
    for (size_t j = 0; j < i; ++j)
      if (kActionTable[j].button == row.button) return false;
    if (!row.label || !row.option || row.option[0] != '-' || row.option[1] != '-') return false;
    if ((row.takes & kTakesType) && (row.takes & kTakesForcedType)) return false;
  }
  return true;
}

}  // namespace action_table_checks

static_assert(action_table_checks::RowsAreSound(),
              "an action row's widget number is taken, or the row is not whole");

}  // namespace vorlax
