// Running the programmer tool: the tool directory, RunTool with its console echo, the start-up
// probe, the two terminal modes and the choice of the tool directory.
#pragma once
#include <string>

#include "tool/command_line.h"

namespace vorlax {

// The directory that holds the tool and is its working directory.
std::string& ToolDirectory();
// Where lookup and child start: a relative directory other than "." is taken relative to our
// own working directory, so that both name the same place.
std::string EffectiveToolDirectory();
// The tool executable path for the current tool directory.
std::string ToolProgram();

// The text shown when the tool cannot be started by RunTool and the listing.
extern const char* const kToolNotFoundText;

// Runs the tool with the parameters and copies everything it prints into the console until it
// has ended, keeping the window painted but discarding every event meanwhile.
void RunTool(const CommandLine& params);
// Start-up probe: the tool without arguments; "vorlax not found!" when it cannot be started.
void ProbeTool();
void StartCalibration();
void StartFirmwareUpdate();
void SelectToolDirectory();

// The X connection's descriptor (to wake up on window work while waiting for a tool), or -1.
int WindowSystemFd();

}  // namespace vorlax
