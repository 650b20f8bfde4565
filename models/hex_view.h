// SPDX-License-Identifier: GPL-2.0-or-later
// HEX file tabs: a file shown in a tab of its own, and the check of its records.
#pragma once
#include <string>

namespace vorlax {

class Window;
struct AppState;

// Shows the file in a new tab at the end of the main panel (replacing tabs of the same label
// from the first HEX tab on) without making it current, and checks its records.
void ShowHexFile(Window& window, const std::string& path);
// Checks the records of the file at `path`: a console line for each faulty record and one for
// the addresses it fills; the faulty lines are marked in the tab `tab` (none when -1). True
// when the whole file was read and every record is correct; false also when it cannot be read.
bool CheckHexFile(Window& window, const std::string& path, int tab = -1);
// The same for the file of the HEX tab `index`, its lines marked there.
bool CheckTabFile(Window& window, int index);
// Remembers the file as it is now, read into its tab: a later change that leaves it so is none.
void NoteFileRead(AppState& state, const std::string& path);

}  // namespace vorlax
