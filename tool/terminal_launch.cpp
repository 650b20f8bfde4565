// SPDX-License-Identifier: GPL-2.0-or-later
// The tool modes in a terminal: xterm started detached in the tool directory.
#include "tool/terminal_launch.h"

#include "base/app_state.h"
#include "base/window.h"
#include "tool/tool_folder.h"

namespace vorlax {

CommandLine TerminalCommand(const std::string& tool_directory, const std::string& tool_arguments) {
  // The same executable as every other run: a tool found on PATH has no "./" before it.
  return CommandLine("-hold -e ").AddWhole(ToolProgram(tool_directory)).Add(" " + tool_arguments);
}

namespace {

// A tool mode in a terminal, its command line echoed as every run's is; a terminal that cannot be
// started says why in the console (else the press would do nothing at all).
void StartInTerminal(Window& window, const AppState& state, const CommandLine& params) {
  const char* const terminal = "xterm";
  window.ShowConsoleEnd();
  window.AppendLine(params.ShellLine(terminal));
  StartFailure failure;
  if (!StartDetached(terminal, params, EffectiveToolDirectory(state.tool_directory), &failure))
    window.AppendLine(TerminalFailureLine(failure));
}

}  // namespace

std::string TerminalFailureLine(const StartFailure& failure) {
  return std::string("xterm could not be started: ") +
         (failure.not_found ? "it was not found (is it installed?)" : failure.reason);
}

void StartCalibration(Window& window, AppState& state) {
  StartInTerminal(window, state, TerminalCommand(state.tool_directory, "-k "));
}

void StartFirmwareUpdate(Window& window, AppState& state) {
  std::string path = ChooseHexFile(window, ChooserMode::kOpen,
                                   "Please select the HEX-File for the Brenner8 firmware!",
                                   state.settings.last_firmware);
  if (path.empty()) return;
  StartInTerminal(window, state, TerminalCommand(state.tool_directory, "-f --IN ").AddQuoted(path));
}

}  // namespace vorlax
