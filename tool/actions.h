// SPDX-License-Identifier: GPL-2.0-or-later
// The device operations of the "PIC - Actions" frame: a press of a button runs the steps of its
// row in the action table (tool/action_table.h).
#pragma once

namespace vorlax {

class Window;
struct AppState;
struct ActionRow;

// A press of an action's button: the row's own steps, or else RunAction.
void PressAction(Window& window, AppState& state, const ActionRow& row);
// The tool run once with the row's parameter string, from the selection the window shows.
void RunAction(Window& window, AppState& state, const ActionRow& row);
// The steps of an action that reads into a file: a file chosen to read into (and remembered),
// the tool run, the file handed to the configured owner, shown in its tab and, when "Display
// HEX file after reading" is on, made current.
void ReadIntoChosenFile(Window& window, AppState& state, const ActionRow& row);

}  // namespace vorlax
