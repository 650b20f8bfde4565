// SPDX-License-Identifier: GPL-2.0-or-later
// The simulator's operations behind the command line: listing, detection, the eight device
// operations, calibration, firmware update and the socket edits of the simulator itself.
#pragma once

#include <string>
#include <vector>

namespace vorlax_sim {

// Exit statuses: 0 done, 1 the operation failed on the chip (empty socket, wrong family,
// protected, differences, not blank), 2 bad input (arguments, files, state file),
// 3 stopped midway by the injected fault.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitBadInput = 2;
constexpr int kExitStopped = 3;

// Runs one invocation (arguments without the program name) in the current directory and
// returns the exit status.
int RunCommandLine(const std::vector<std::string>& args);

// The --list output, header lines included; each line ends in "\n".
std::string ListingText();

// The line that reports a detected chip: its third blank-separated field is the name, its last
// three characters the revision.
std::string DetectionLine(const std::string& name, const std::string& revision);

// One argument-log line (without its line feed): the arguments as a JSON array of strings.
std::string ArgumentLogLine(const std::vector<std::string>& args);

}  // namespace vorlax_sim
