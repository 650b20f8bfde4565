// SPDX-License-Identifier: GPL-2.0-or-later
// The program's configuration folder and the change into it.
#include "storage/config_folder.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "storage/file_trust.h"

namespace vorlax {

std::string ConfigFolderFor(const char* xdg_config_home, const std::string& home) {
  // Not g_get_user_config_dir(): it takes a relative value as it is.
  g_autofree gchar* folder = xdg_config_home && g_path_is_absolute(xdg_config_home)
                                 ? g_build_filename(xdg_config_home, "vorlaxgui", nullptr)
                                 : g_build_filename(home.c_str(), ".config", "vorlaxgui", nullptr);
  return std::string(folder) + "/";
}

std::string ConfigFolder() {
  return ConfigFolderFor(g_getenv("XDG_CONFIG_HOME"), g_get_home_dir());
}

namespace {

bool EnterTrustedFolder(const std::string& folder, std::string& why) {
  // 0700 as the XDG base directory rules ask for the folders they make.
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) {
    why = std::strerror(errno);
    return false;
  }
  // Without the final "/", which would follow a link of any owner's.
  std::string name = folder;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  bool missing = false;
  UniqueFd at = OpenPathTrustingLinks(name, why, missing);
  struct stat st {};
  if (!at.valid()) return false;
  if (::fstat(at.get(), &st) != 0) {
    why = std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    why = std::strerror(ENOTDIR);
    return false;
  }
  // Ours alone, as git asks of a repository: root's folder is not the user's either.
  if (st.st_uid != ::geteuid()) {
    why = "it belongs to " + UserName(st.st_uid);
    return false;
  }
  why = DistrustReason(st);
  if (!why.empty()) {
    why = "it " + why;
    return false;
  }
  // The folder that was checked, whatever its name leads to by now.
  if (::fchdir(at.get()) != 0) {
    why = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

bool EnterFolder(const std::string& folder, std::string* error) {
  std::string why;
  if (!EnterTrustedFolder(folder, why)) {
    if (error) *error = why;
    return false;
  }
  return true;
}
}  // namespace vorlax
