// SPDX-License-Identifier: GPL-2.0-or-later
// The eight device operations of the "PIC - Actions" frame.
#pragma once

namespace vorlax {

class Window;
struct AppState;

void WritePic(Window& window, AppState& state);
// A file chosen to read into (and remembered), the tool run, the file handed to the configured
// owner, shown in its tab and, when "Display HEX file after reading" is on, made current.
void ReadPic(Window& window, AppState& state);
void ComparePic(Window& window, AppState& state);
void TestBlank(Window& window, AppState& state);
void ErasePic(Window& window, AppState& state);
void ReanimatePic(Window& window, AppState& state);
void RemoveCp(Window& window, AppState& state);
void RunPic(Window& window, AppState& state);

}  // namespace vorlax
