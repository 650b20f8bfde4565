// SPDX-License-Identifier: GPL-2.0-or-later
// What a file or folder chooser is asked for: the request a handler hands to the window.
#pragma once
#include <string>

namespace vorlax {

enum class ChooserMode { kOpen, kSave, kFolder };

// The filter list of every HEX file chooser: HEX files first, then all files.
inline constexpr const char* kHexFilterList = "HEX-Files (*.hex)|*.hex|All Files|*.*";

struct ChooserRequest {
  ChooserMode mode = ChooserMode::kOpen;
  std::string title;
  std::string preset;       // a file name: "" default, ".../" a folder, else a file
  std::string filter_list;  // "Name|pattern|..." ("" for folders)
  int active_filter = 0;
  bool confirm_overwrite = false;  // save mode: ask before an existing file is replaced
};

}  // namespace vorlax
