// SPDX-License-Identifier: GPL-2.0-or-later
// Files that follow the editor: which files are followed (the source file and the file of every
// HEX tab), and what a settled change of one does (its tab reloaded in place and checked, a line
// in the console, and with automatic write on, a write of the source file to the PIC).
#pragma once
#include <set>
#include <string>
#include <vector>

namespace vorlax {

class Window;
struct AppState;

// The console line at start when automatic write is on.
inline constexpr char kAutoWriteOnLine[] =
    "Automatic write is on: the source file is written to the PIC when it changes";

// The files to follow now, program text: the source file entry's text and the file of every
// HEX tab.
std::set<std::string> FollowedFiles(Window& window);

// Settled changes of followed files, each once, in the order they settled. A file that is as it
// was when last read is passed over; one that is gone gets a console line (its tab stays); a
// changed one is reloaded in its tab, in place, with a console line, and checked. A changed
// source file with correct records is then written to the PIC once, as "Write PIC" would,
// when automatic write is on.
void TakeFileChanges(Window& window, AppState& state, const std::vector<std::string>& paths);

}  // namespace vorlax
