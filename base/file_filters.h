// SPDX-License-Identifier: GPL-2.0-or-later
// Filter lists of the file choosers: "Name|pattern|Name|pattern;pattern".
#pragma once
#include <string>
#include <vector>

namespace vorlax {

struct FileFilter {
  std::string name;
  std::vector<std::string> patterns;  // "*.*" is given as "*": it matches every file
};

std::vector<FileFilter> ParseFilterList(const std::string& filter_list);

// Preset path of a chooser: what it opens at.
struct ChooserPreset {
  enum Kind { kDefault, kFolder, kFile } kind = kDefault;
  std::string folder;  // kFolder and kFile
  std::string name;    // kFile: the file's name
};
ChooserPreset ParsePreset(const std::string& preset);

// A folder chooser's result: the folder with a "/" at the end.
std::string FolderResult(const std::string& folder);

}  // namespace vorlax
