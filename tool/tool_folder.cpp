// SPDX-License-Identifier: GPL-2.0-or-later
// The tool folder's console lines and the folder chooser's start.
#include "tool/tool_folder.h"

#include <glib.h>

#include "app/glib_memory.h"

#include "tool/process.h"
#include "tool/tool_runner.h"

namespace vorlax {
namespace {

HeldText WithSlash(const HeldText& folder) {
  if (!folder.text.empty() && folder.text.back() == '/') return folder;
  return Join(folder, "/");
}

}  // namespace

HeldText ToolPlace(const HeldText& tool_directory) {
  if (tool_directory.text.empty()) return HeldText();
  // Relative to our working directory, as the lookup takes it; "." and ".." resolved.
  GCharPtr place(g_canonicalize_filename(ExactSystem(tool_directory).c_str(), nullptr));
  return WithSlash(HoldSystem(place.get()));
}

bool HoldsTool(const HeldText& tool_directory) { return ProgramFound(ToolProgram(tool_directory)); }

std::string LookedForLine(const HeldText& tool_directory) {
  const HeldText place = ToolPlace(tool_directory);
  if (place.text.empty()) return "vorlax was looked for along PATH.";
  return "vorlax was looked for in: " + place.text;
}

std::string ToolFolderLine(const HeldText& tool_directory, bool holds_tool, bool taken) {
  const HeldText place = ToolPlace(tool_directory);
  const bool path = place.text.empty();
  if (holds_tool) return path ? "vorlax is used from PATH." : "vorlax is used from: " + place.text;
  if (!taken)
    return path ? "Not used, as PATH holds no vorlax."
                : "Not used, as it holds no vorlax: " + place.text;
  return path ? "PATH holds no vorlax." : "The tool folder holds no vorlax: " + place.text;
}

const char* const kSyncHintLine =
    "\"Sync GUI-DB with vorlax\" on the Settings tab fills the empty device lists.";

HeldText ToolFolderChooserStart(const HeldText& tool_directory,
                                const std::string& simulator_folder) {
  const bool none_set = tool_directory.text.empty() || tool_directory.text == ".";
  if (none_set && !simulator_folder.empty() && !HoldsTool(tool_directory))
    return HeldText(simulator_folder);
  // A folder preset ends in "/", so the chooser opens the folder itself.
  if (tool_directory.text.empty()) return HeldText();
  return WithSlash(tool_directory);
}

}  // namespace vorlax
