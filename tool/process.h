// The process facility: finding programs, starting them with captured output or detached, and
// reading what they print. Texts are the program's 8-bit text; they are converted to the
// system's encoding when handed to the operating system.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "tool/command_line.h"

namespace vorlax {

// Program lookup: a text with "/" is checked directly; otherwise every PATH entry is tried. The
// check passes for an existing non-directory file of size > 0 that the user may execute.
// Returns false when the program is not found; `found` gets the file that passed the check.
bool FindProgram(const std::string& program, std::string* found = nullptr);

// The tool executable path for a tool directory: "" gives "vorlax", "." gives "./vorlax",
// "/opt/x/" gives "/opt/x/vorlax", "/opt/x" gives "/opt/x/vorlax".
std::string ToolExecutablePath(const std::string& tool_directory);

enum StartOption : int {
  kCaptureOutput = 1,
  kCaptureErrors = 2,
};

class ChildProcess;
struct ChildProcessDeleter {
  void operator()(ChildProcess* child) const;
};
// Owning handle; destroying it closes the pipes (a still running child is left to end and is
// reaped by the facility).
using ChildHandle = std::unique_ptr<ChildProcess, ChildProcessDeleter>;

// Starts `program` with the arguments of `params` inside `directory` ("" = our own directory; a
// failing change of directory is ignored by the child). Standard input is inherited, and so is
// every stream not captured. Returns null when the lookup fails or no pipe or process can be
// made; a program that then cannot be executed ends at once with status 1.
ChildHandle StartProgram(const std::string& program, const CommandLine& params,
                         const std::string& directory, int options);

// Starts a program that the front end never waits for and that never lingers as its child.
bool StartDetached(const std::string& program, const CommandLine& params,
                   const std::string& directory);

// True while output is buffered or its pipe has not reached end-of-file; once the output is
// exhausted, waits until the child has ended and returns false. Without captured output: true
// until the child has ended (never waits).
bool IsRunning(ChildProcess& child);

// Number of buffered, unread output bytes; fills the buffer first when it is empty. Never waits.
size_t AvailableOutput(ChildProcess& child);

// Takes up to `count` output bytes; waits while nothing is buffered and the end is not reached.
size_t ReadOutput(ChildProcess& child, char* buffer, size_t count);

// Output up to a line feed (dropped) or the end of the output; waits as ReadOutput does.
// `nothing_left`, when given, tells whether the output had ended with nothing more to read:
// then the "" returned is no line the program printed.
std::string ReadOutputLine(ChildProcess& child, bool* nothing_left = nullptr);

// One complete error line without its line feed, or "" when none is buffered. Never waits.
std::string ReadErrorLine(ChildProcess& child);

// After the run: every error line still buffered or in the pipe, then a last line without line
// feed (if any), in order. Empty lines are left out, as ReadErrorLine's "" adds nothing either.
// Never waits.
std::vector<std::string> TakeRemainingErrorLines(ChildProcess& child);

// The process id of the child (for diagnostics; it is collected by the facility).
int ProcessId(const ChildProcess& child);

// Waits at most `timeout_ms` until a captured stream has something to read (or is at its end),
// or `extra_fd` (when >= 0, for example the X connection) becomes readable.
void WaitForActivity(ChildProcess& child, int extra_fd, int timeout_ms);

// Asks a running child to end: SIGTERM, and SIGKILL when it is still there after `grace_ms`.
void TerminateChild(ChildProcess& child, int grace_ms = 2000);

}  // namespace vorlax
