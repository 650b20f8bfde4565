// SPDX-License-Identifier: GPL-2.0-or-later
// The handlers that open and close HEX tabs: "Load HEX-File", files dropped onto the window
// (and the FILE arguments, taken as a drop), and Escape closing the current HEX tab.
#pragma once
#include <string>
#include <vector>

namespace vorlax {

class Window;
struct AppState;

// "Load HEX-File": 1 when a file was chosen and shown, 0 when cancelled.
int LoadHexFile(Window& window, AppState& state);

// What "Load HEX-File" does with the chosen path: it becomes the remembered source path and
// the source file entry's text (the settings' last source), and is shown in its tab.
void TakeSourceFile(Window& window, AppState& state, const std::string& path);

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
