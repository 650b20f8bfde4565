// SPDX-License-Identifier: GPL-2.0-or-later
// The tool folder: its program and working directory, the folder chosen or typed, and its
// console lines.
#include "tool/tool_folder.h"

#include <glib.h>

#include "base/app_state.h"
#include "base/shown_path.h"
#include "base/widget_ids.h"
#include "base/window.h"
#include "tool/process.h"

namespace vorlax {

std::string EffectiveToolDirectory(const std::string& tool_directory) {
  const std::string& text = tool_directory;
  if (text.empty() || text == "." || g_path_is_absolute(text.c_str())) return tool_directory;
  g_autofree gchar* cwd = g_get_current_dir();
  return std::string(cwd) + "/" + tool_directory;
}

std::string ToolProgram(const std::string& tool_directory) {
  return ToolExecutablePath(EffectiveToolDirectory(tool_directory));
}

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

namespace {

// Says whether the folder just set holds the tool and, when it does while the device list is
// empty, that a sync fills the lists.
void TellToolFolder(Window& window, const AppState& state, const std::string& folder, bool taken) {
  const bool holds_tool = HoldsTool(folder);
  window.AppendLine(ToolFolderLine(folder, holds_tool, taken));
  if (holds_tool && state.devices.empty()) window.AppendLine(kSyncHintLine);
}

}  // namespace

void SelectToolDirectory(Window& window, AppState& state) {
  ChooserRequest request;
  request.mode = ChooserMode::kFolder;
  request.title = "Please select the path to vorlax!";
  request.preset = ToolFolderChooserStart(state.tool_directory, state.simulator_folder);
  std::string folder = ChoosePath(window, request);
  if (folder.empty()) return;
  window.SetText(kToolPathEntry, folder);
  state.tool_directory = folder;
  state.refused_tool_directory.reset();
  TellToolFolder(window, state, state.tool_directory, true);
}

void CheckTypedToolDirectory(Window& window, AppState& state) {
  const std::string typed = EntryValue(window, kToolPathEntry, state.tool_directory);
  // Leaving the entry unchanged says nothing again.
  if (typed == state.tool_directory || typed == state.refused_tool_directory) return;
  // A typed folder is taken, as a chosen one is, when it holds the tool.
  const bool holds_tool = HoldsTool(typed);
  if (holds_tool) {
    state.tool_directory = typed;
    state.refused_tool_directory.reset();
  } else {
    state.refused_tool_directory = typed;
  }
  TellToolFolder(window, state, typed, holds_tool);
}

}  // namespace vorlax
