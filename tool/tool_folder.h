// SPDX-License-Identifier: GPL-2.0-or-later
// The tool folder: the tool's program and working directory that it names, the folder chosen with
// "Select" or typed into the tool path entry, and what the console says about it (where the tool
// was looked for, whether a folder the user set holds it, that a sync fills empty device lists).
#pragma once
#include <string>

namespace vorlax {

class Window;
struct AppState;

// The tool directory (AppState::tool_directory, a file name as the settings hold it) holds the tool
// and is its working directory. Where lookup and child start: a relative directory other than "."
// is taken relative to our own working directory, so that both name the same place.
std::string EffectiveToolDirectory(const std::string& tool_directory);
// The tool executable path for the tool directory.
std::string ToolProgram(const std::string& tool_directory);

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

// "Select": a folder chosen becomes the tool directory and the tool path entry's text; a console
// line says whether it holds the tool. The chooser opens in the tool folder, or, while none is
// set and no tool is found, where the first start's hint points.
void SelectToolDirectory(Window& window, AppState& state);
// The tool path entry lost the focus: a typed folder other than the tool directory becomes it
// when it holds the tool; a console line says so, or that it holds no tool (once for each such
// text). While the entry shows the tool directory's display form, it stands for that folder.
void CheckTypedToolDirectory(Window& window, AppState& state);

}  // namespace vorlax
