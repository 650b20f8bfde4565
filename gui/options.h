// SPDX-License-Identifier: GPL-2.0-or-later
// The program's command line: the toolkit's own options, --help, --version, --config-folder,
// --auto-write and the FILE arguments.
#pragma once
#include <string>
#include <vector>

namespace vorlax::gui {

// What the command line asks for beyond the toolkit's options.
struct CommandLineRequest {
  bool use_config_folder = false;
  bool auto_write = false;             // --auto-write
  std::vector<std::string> file_uris;  // the FILE arguments, as the URIs of a drop of them
};

// Reads the command line and takes the toolkit's options out of it. Nothing here needs a
// display, so --help and --version work without one. Returns the exit status when the program
// is to end at once, -1 to go on.
int ParseCommandLine(int& argc, char**& argv, CommandLineRequest& request);

}  // namespace vorlax::gui
