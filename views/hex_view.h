// SPDX-License-Identifier: GPL-2.0-or-later
// HEX file tabs: showing a file in a tab of its own, "Load HEX-File", and closing the current
// HEX tab with Escape.
#pragma once
#include <string>
#include <vector>

#include "app/text.h"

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
// "Load HEX-File": 1 when a file was chosen and shown, 0 when cancelled.
int LoadHexFile(Window& window, AppState& state);
// What "Load HEX-File" does with the chosen path: it becomes the remembered source path and
// the source file entry's text (the settings' last source), and is shown in its tab.
void TakeSourceFile(Window& window, AppState& state, const std::string& path);
// Remembers the file as it is now, read into its tab: a later change that leaves it so is none.
void NoteFileRead(AppState& state, const std::string& path);
// Files dropped onto the window: each readable local file is taken like a chosen one (so the
// last becomes the source); for every other URI one console line says why it was not. The
// window is kept painted every kLoadPumpIntervalMs meanwhile (its events are discarded); a close
// request among them asks for the user's orderly end (RequestEndByUser), and once the end is
// asked for no further tab is made (the last readable file still becomes the source).
inline constexpr int kLoadPumpIntervalMs = 100;
void LoadDroppedFiles(Window& window, AppState& state, const std::vector<std::string>& uris);
// Escape: removes the current tab when it is a HEX tab.
void CloseCurrentHexTab(Window& window);

}  // namespace vorlax
