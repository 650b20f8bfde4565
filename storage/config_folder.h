// SPDX-License-Identifier: GPL-2.0-or-later
// The folder of the program's own under the user's configuration directory, which the desktop
// entry makes the working directory, so that the settings do not land in the home folder.
#pragma once
#include <string>

namespace vorlax {

// "vorlaxgui/" under the XDG configuration directory (~/.config/vorlaxgui/), ending in "/".
std::string ConfigFolder();

// The same for the given $XDG_CONFIG_HOME (nullptr: unset) and home folder. As the XDG base
// directory rules ask, a value that is not an absolute path (empty, or relative to wherever the
// program was started) is ignored for the default under the home folder.
std::string ConfigFolderFor(const char* xdg_config_home, const std::string& home);

// Makes `folder` (with its parents, private to the user) when it is missing and changes into
// it. False with the reason in `error` when that fails, and when the folder is not the user's
// own, others may write it, or its name is a link of another user's: the program's files there
// could be anyone's.
bool EnterFolder(const std::string& folder, std::string* error);

}  // namespace vorlax
