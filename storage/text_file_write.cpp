// SPDX-License-Identifier: GPL-2.0-or-later
// Replacing a file's content through a new file renamed into place (GLib's consistent write).
#include "storage/text_file_write.h"

#include <glib.h>

namespace vorlax {

bool ReplaceFileContent(const std::string& system_path, std::string_view content,
                        std::string& error) {
  g_autoptr(GError) failure = nullptr;
  // A new file made with O_EXCL beside the target, synced and renamed over it: the name holds
  // the old content or the whole new one, never a part.
  const bool written = g_file_set_contents_full(system_path.c_str(), content.data(),
                                                static_cast<gssize>(content.size()),
                                                G_FILE_SET_CONTENTS_CONSISTENT, 0666, &failure);
  if (!written) {
    error = failure ? failure->message : "unknown error";
  }
  return written;
}

}  // namespace vorlax
