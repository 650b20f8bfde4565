// SPDX-License-Identifier: GPL-2.0-or-later
// The program's configuration folder and the change into it.
#include "app/config_folder.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <cstring>

#include "app/glib_memory.h"

namespace vorlax {

std::string ConfigFolderFor(const char* xdg_config_home, const std::string& home) {
  // Not g_get_user_config_dir(): it takes a relative value as it is.
  GCharPtr folder(xdg_config_home && g_path_is_absolute(xdg_config_home)
                      ? g_build_filename(xdg_config_home, "vorlaxgui", nullptr)
                      : g_build_filename(home.c_str(), ".config", "vorlaxgui", nullptr));
  return std::string(folder.get()) + "/";
}

std::string ConfigFolder() {
  return ConfigFolderFor(g_getenv("XDG_CONFIG_HOME"), g_get_home_dir());
}

bool EnterFolder(const std::string& folder, std::string* error) {
  // 0700 as the XDG base directory rules ask for the folders they make.
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0 || g_chdir(folder.c_str()) != 0) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace vorlax
