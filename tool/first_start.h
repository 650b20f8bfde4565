// SPDX-License-Identifier: GPL-2.0-or-later
// What the console tells a user whose first start finds no tool: where its folder is set, and
// where the simulator that comes with the program is installed.
#pragma once
#include <string>
#include <vector>

namespace vorlax {

// The folder of the installed simulator beside the program at `program_path` (for
// /usr/bin/vorlaxgui: /usr/libexec/vorlaxgui/), ending in "/"; "" when the program is not in
// an installed tree or no simulator is there.
std::string InstalledSimulatorFolder(const std::string& program_path);

// The console lines after "vorlax not found!", none longer than 80 characters except a folder
// name that is longer itself; `simulator_folder` "" leaves the simulator out.
std::vector<std::string> ToolNotFoundHints(const std::string& simulator_folder);

}  // namespace vorlax
