// SPDX-License-Identifier: GPL-2.0-or-later
// Parsing of chooser filter lists and preset paths.
#include "base/file_filters.h"

namespace vorlax {
namespace {

// Empty parts are kept: n separators give n + 1 parts, and an empty text gives one empty part.
// ParseFilterList needs this to keep names and patterns in step.
std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

}  // namespace

std::vector<FileFilter> ParseFilterList(const std::string& filter_list) {
  std::vector<FileFilter> filters;
  if (filter_list.empty()) return filters;
  std::vector<std::string> parts = SplitAt(filter_list, '|');
  // Names sit at even indexes, their patterns one after. A last name without patterns still gives
  // a filter: "A|*.a;*.b|B" yields A with two patterns and B with none.
  for (size_t i = 0; i < parts.size(); i += 2) {
    FileFilter filter;
    filter.name = parts[i];
    if (i + 1 < parts.size()) {
      for (const std::string& pattern : SplitAt(parts[i + 1], ';'))
        if (!pattern.empty()) filter.patterns.push_back(pattern == "*.*" ? "*" : pattern);
    }
    filters.push_back(filter);
  }
  return filters;
}

ChooserPreset ParsePreset(const std::string& preset) {
  ChooserPreset result;
  if (preset.empty()) return result;
  if (preset.back() == '/') {
    result.kind = ChooserPreset::kFolder;
    result.folder = preset;
    return result;
  }
  result.kind = ChooserPreset::kFile;
  size_t slash = preset.rfind('/');
  if (slash == std::string::npos) {
    result.folder = ".";
    result.name = preset;
  } else {
    // For "/a.hex" the slash is at 0 and substr would give an empty folder, so the root is set by
    // hand; "/x/a.hex" gives "/x".
    result.folder = slash == 0 ? "/" : preset.substr(0, slash);
    result.name = preset.substr(slash + 1);
  }
  return result;
}

std::string FolderResult(const std::string& folder) {
  // An empty folder stays empty, as an added slash would make it the root.
  if (folder.empty() || folder.back() == '/') return folder;
  return folder + "/";
}

}  // namespace vorlax
