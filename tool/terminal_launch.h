// SPDX-License-Identifier: GPL-2.0-or-later
// The two tool modes that run in a terminal (xterm) instead of the console: the firmware update
// and the calibration. The front end starts the terminal and never waits for it.
#pragma once
#include <string>

#include "tool/command_line.h"
#include "tool/process.h"

namespace vorlax {

class Window;
struct AppState;

// The parameter string of xterm for a tool mode: "-hold -e", the tool executable path of the
// tool directory as one argument, then the tool's arguments.
CommandLine TerminalCommand(const std::string& tool_directory, const std::string& tool_arguments);

// The command line of a tool mode is echoed into the console, with a line saying why when the
// terminal cannot be started (TerminalFailureLine).
std::string TerminalFailureLine(const StartFailure& failure);
// "Calibrate Brenner8".
void StartCalibration(Window& window, AppState& state);
// "Update Brenner8 Firmware": a HEX file chosen (and remembered), then the tool's firmware
// mode in a terminal.
void StartFirmwareUpdate(Window& window, AppState& state);

}  // namespace vorlax
