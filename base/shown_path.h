// SPDX-License-Identifier: GPL-2.0-or-later
// The one form in which messages (console lines, standard error) name a file or a folder, so
// that the same file is never named once as "./name" and once by its full path.
#pragma once
#include <string>

namespace vorlax {

// `system_path` (bytes in the file name encoding) as the user finds it: absolute, a relative
// name taken from the working directory, "." and ".." segments and doubled or trailing slashes
// removed, links left as they are; in GLib's display form of file names (bytes that are no
// character in the file name encoding shown as U+FFFD), as UTF-8.
std::string ShownPath(const std::string& system_path);

}  // namespace vorlax
