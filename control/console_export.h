// SPDX-License-Identifier: GPL-2.0-or-later
// The console's menu: its whole text copied to the clipboard or saved into a file, as UTF-8,
// for a bug report or a log of the day's work.
#pragma once

namespace vorlax {

class Window;

// "Copy All": the clipboard gets the console's text.
void CopyConsole(Window& window);
// "Save As…": a file is chosen (the chooser asks before one is replaced) and the console's text
// written into it; a file that cannot be written is named in an "Error!" box with the reason.
void SaveConsole(Window& window);

// The title of the chooser and its filters.
extern const char* const kSaveConsoleTitle;
extern const char* const kConsoleFileFilters;

}  // namespace vorlax
