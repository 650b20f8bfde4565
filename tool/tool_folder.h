// SPDX-License-Identifier: GPL-2.0-or-later
// What the console says about the tool folder: where the tool was looked for, whether a folder
// the user set holds it, and that a sync fills empty device lists; and where the folder chooser
// opens.
#pragma once
#include <string>

namespace vorlax {

// The folder that a tool directory names, as messages name it (ShownPath: absolute, from our
// working directory) and ending in "/"; "" for the empty directory, which means PATH.
std::string ToolPlace(const std::string& tool_directory);

// Whether the tool directory holds the tool: its executable path passes the start's lookup.
bool HoldsTool(const std::string& tool_directory);

// The line after a tool that was not found: the folder (or PATH) where it was looked for.
std::string LookedForLine(const std::string& tool_directory);

// The line after the user set the tool folder: whether it holds the tool; `taken` says whether
// it became the tool folder (a typed folder without the tool does not).
std::string ToolFolderLine(const std::string& tool_directory, bool holds_tool, bool taken);

// The line after a tool folder was set while the device list is empty.
extern const char* const kSyncHintLine;

// Where the folder chooser of "Select" opens: the tool folder; while no folder is set ("" or
// ".") and it holds no tool, the installed simulator's folder that the first start names
// (when there is one).
std::string ToolFolderChooserStart(const std::string& tool_directory,
                                   const std::string& simulator_folder);

}  // namespace vorlax
