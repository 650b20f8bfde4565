// SPDX-License-Identifier: GPL-2.0-or-later
// File names as messages show them.
#include "base/shown_path.h"

#include <glib.h>

namespace vorlax {

std::string ShownPath(const std::string& system_path) {
  // Purely textual: a name that no longer exists (a file that could not be saved) is shown
  // the same way, and a link is named as the user reached it, not as its target.
  g_autofree gchar* absolute = g_canonicalize_filename(system_path.c_str(), nullptr);
  g_autofree gchar* display = g_filename_display_name(absolute);
  return display;
}

}  // namespace vorlax
