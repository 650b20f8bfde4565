// SPDX-License-Identifier: GPL-2.0-or-later
// The hints of a start without a tool.
#include "tool/first_start.h"

#include <glib.h>
#include <unistd.h>

// The install layout, relative to the prefix (CMake's install directories).
#ifndef VORLAX_INSTALL_BINDIR
#define VORLAX_INSTALL_BINDIR "bin"
#endif
#ifndef VORLAX_INSTALL_SIMULATOR_DIR
#define VORLAX_INSTALL_SIMULATOR_DIR "libexec/vorlaxgui"
#endif

namespace vorlax {

std::string InstalledSimulatorFolder(const std::string& program_path) {
  // Found from the program's own place, so that a package installed under another prefix than
  // the build was configured for still names the right folder.
  g_autofree gchar* program_dir = g_path_get_dirname(program_path.c_str());
  const std::string bin = std::string("/") + VORLAX_INSTALL_BINDIR;
  std::string dir = program_dir;
  if (dir.size() < bin.size() || dir.compare(dir.size() - bin.size(), bin.size(), bin) != 0)
    return "";
  const std::string folder =
      dir.substr(0, dir.size() - bin.size()) + "/" + VORLAX_INSTALL_SIMULATOR_DIR + "/";
  const std::string simulator = folder + "vorlax";
  if (!g_file_test(simulator.c_str(), G_FILE_TEST_IS_REGULAR) ||
      access(simulator.c_str(), X_OK) != 0)
    return "";
  return folder;
}

std::vector<std::string> ToolNotFoundHints(const std::string& simulator_folder) {
  std::vector<std::string> lines = {
      "Set the folder that holds vorlax with \"Select\" on the Settings tab.",
  };
  if (!simulator_folder.empty()) {
    lines.push_back("To try the program without a programmer, select the simulator's folder:");
    lines.push_back(simulator_folder);
  }
  return lines;
}

}  // namespace vorlax
