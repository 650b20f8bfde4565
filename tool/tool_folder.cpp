// SPDX-License-Identifier: GPL-2.0-or-later
// The tool folder's console lines and the folder chooser's start.
#include "tool/tool_folder.h"

#include "app/shown_path.h"
#include "tool/process.h"
#include "tool/tool_runner.h"

namespace vorlax {

std::string ToolPlace(const std::string& tool_directory) {
  if (tool_directory.empty()) return "";
  // Relative to our working directory, as the lookup takes it; a folder ends in "/".
  const std::string place = ShownPath(tool_directory);
  return place.back() == '/' ? place : place + "/";
}

bool HoldsTool(const std::string& tool_directory) {
  return ProgramFound(ToolProgram(tool_directory));
}

std::string LookedForLine(const std::string& tool_directory) {
  const std::string place = ToolPlace(tool_directory);
  if (place.empty()) return "vorlax was looked for along PATH.";
  return "vorlax was looked for in: " + place;
}

std::string ToolFolderLine(const std::string& tool_directory, bool holds_tool, bool taken) {
  const std::string place = ToolPlace(tool_directory);
  const bool path = place.empty();
  if (holds_tool) return path ? "vorlax is used from PATH." : "vorlax is used from: " + place;
  if (!taken)
    return path ? "Not used, as PATH holds no vorlax."
                : "Not used, as it holds no vorlax: " + place;
  return path ? "PATH holds no vorlax." : "The tool folder holds no vorlax: " + place;
}

const char* const kSyncHintLine =
    "\"Sync GUI-DB with vorlax\" on the Settings tab fills the empty device lists.";

std::string ToolFolderChooserStart(const std::string& tool_directory,
                                   const std::string& simulator_folder) {
  const bool none_set = tool_directory.empty() || tool_directory == ".";
  if (none_set && !simulator_folder.empty() && !HoldsTool(tool_directory)) return simulator_folder;
  // A folder preset ends in "/", so the chooser opens the folder itself.
  if (tool_directory.empty() || tool_directory.back() == '/') return tool_directory;
  return tool_directory + "/";
}

}  // namespace vorlax
