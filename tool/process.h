// SPDX-License-Identifier: GPL-2.0-or-later
// The process facility: finding programs, starting them with captured output or detached, and
// the building blocks of the reading loop (tool/reading_loop.h), the one reader of a child.
// Programs, arguments and folders are the system's bytes, handed to the operating system as
// they are.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "tool/command_line.h"

namespace vorlax {

// The tool executable path for a tool directory: "" gives "vorlax", "." gives "./vorlax",
// "/opt/x/" gives "/opt/x/vorlax", "/opt/x" gives "/opt/x/vorlax".
std::string ToolExecutablePath(const std::string& tool_directory);

// Whether `program` passes the lookup of StartProgram (below), from our working directory.
bool ProgramFound(const std::string& program);

enum StartOption : int {
  kCaptureOutput = 1,
  kCaptureErrors = 2,
};

class ChildProcess;
struct ChildProcessDeleter {
  void operator()(ChildProcess* child) const;
};
// Owning handle; destroying it closes the pipes (a still running child is left to end and is
// collected by the facility once it does).
using ChildHandle = std::unique_ptr<ChildProcess, ChildProcessDeleter>;

// Why StartProgram gave no child.
struct StartFailure {
  bool not_found = false;  // the lookup failed
  std::string reason;      // otherwise what the system said (no pipe, no process, no exec)
};

// Starts `program` with the arguments of `params` inside `directory` ("" = our own directory; a
// failing change of directory is ignored by the child). The program is looked up as a shell
// does: a text with "/" is checked itself, otherwise every PATH entry is tried; the check
// passes for an existing non-directory file of size > 0 that the user may execute. Standard
// input is inherited, and so is every stream not captured. The child gets a process group of its
// own; when our group holds the controlling terminal's foreground, the child's group gets it until
// the handle is dropped (or ReturnTerminal), so that the tool can read the terminal. Returns null
// when the lookup fails, no pipe or process can be made, or the found file cannot be executed (it
// ended at once with status 1 then); `failure` says which.
ChildHandle StartProgram(const std::string& program, const CommandLine& params,
                         const std::string& directory, int options,
                         StartFailure* failure = nullptr);

// Starts a program that the front end never waits for and that never lingers as its child.
// False when the lookup fails or no process can be made; `failure` says which.
bool StartDetached(const std::string& program, const CommandLine& params,
                   const std::string& directory, StartFailure* failure = nullptr);

// The building blocks of a reading loop that waits on every stream at once.
enum class Stream { kOutput, kErrors };
// The descriptor to wait on for `stream`: -1 when it is not captured or at its end.
int StreamFd(const ChildProcess& child, Stream stream);
// Appends what the stream holds now (buffered, then from the pipe up to the buffer's size) to
// `out`; returns the number of bytes. Never waits.
size_t TakeAvailable(ChildProcess& child, Stream stream, std::string& out);
// True when the stream is not captured, or its end was seen and every byte taken.
bool StreamAtEnd(const ChildProcess& child, Stream stream);
// Becomes readable once the child has ended; -1 once it has been collected, or where the
// system has no process descriptors (then the SIGCHLD notice of tool/child_signals.h tells).
int ExitFd(const ChildProcess& child);
// The signal that stopped the child (job control, SIGSTOP) since the last call, or 0; also a
// job-control stop signal the child holds pending, unable to act on it, while a member of its
// group is stopped (it waits for a program it started with vfork). Never waits.
int TakeStopSignal(ChildProcess& child);
// Continues the child's stopped process group as a shell's "fg" does: when our group holds the
// terminal's foreground (or has handed it to the child's group), the child's group gets it,
// then SIGCONT. Without a controlling terminal nothing contends for one: the group is
// continued. False, and nothing is done, when another group holds the foreground (we run in
// the background): the group would only stop again.
bool ContinueInForeground(ChildProcess& child);
// The child has ended and been collected (collected now when it has ended). Never waits.
bool HasExited(ChildProcess& child);
// The signal that ended the collected child; 0 when it exited by itself or is not yet collected.
int EndSignal(ChildProcess& child);
// Sends a signal to the child's process group, only while that group can hold nothing but our
// descendants: before the child is collected, or while members of its group are left.
bool SignalGroup(ChildProcess& child, int signal_number);
// Whether the child, or anything left in its process group, still exists.
bool GroupHasMembers(ChildProcess& child);
// Gives the terminal's foreground back to our own group while the child's group holds it (also
// done when the handle is dropped); a foreground that a shell has taken meanwhile stays its own.
void ReturnTerminal(ChildProcess& child);

}  // namespace vorlax
