// The process facility: finding programs, starting them with captured output or detached, and
// reading what they print. Texts are the program's 8-bit text; they are converted to the
// system's encoding when handed to the operating system.
#pragma once
#include <cstddef>
#include <memory>
#include <functional>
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

// Why StartProgram gave no child.
struct StartFailure {
  bool not_found = false;  // the lookup failed
  std::string reason;      // otherwise what the system said (no pipe, no process, no exec)
};

// Starts `program` with the arguments of `params` inside `directory` ("" = our own directory; a
// failing change of directory is ignored by the child). Standard input is inherited, and so is
// every stream not captured. The child gets a process group of its own; when our group holds
// the controlling terminal's foreground, the child's group gets it until the handle is dropped
// (or ReturnTerminal), so that the tool can read the terminal. Returns null when the lookup
// fails, no pipe or process can be made, or the found file cannot be executed (it ended at
// once with status 1 then); `failure` says which.
ChildHandle StartProgram(const std::string& program, const CommandLine& params,
                         const std::string& directory, int options,
                         StartFailure* failure = nullptr);

// Starts a program that the front end never waits for and that never lingers as its child.
bool StartDetached(const std::string& program, const CommandLine& params,
                   const std::string& directory);

// A detached start as it was asked for: what a test sees without waiting for the program.
struct DetachedStart {
  std::string program;
  std::vector<std::string> arguments;  // as split, without the program
  std::string directory;
  bool started = false;  // the program was found and started
};
using DetachedStartObserver = std::function<void(const DetachedStart&)>;
// Sets the function told of every detached start from now on (an empty one: none); returns the
// one it replaces.
DetachedStartObserver ObserveDetachedStarts(DetachedStartObserver observer);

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

// The building blocks of a reading loop that waits on every stream at once.
enum class Stream { kOutput, kErrors };
// The descriptor to wait on for `stream`: -1 when it is not captured or at its end.
int StreamFd(const ChildProcess& child, Stream stream);
// Appends what the stream holds now (buffered, then from the pipe up to the buffer's size) to
// `out`; returns the number of bytes. Never waits.
size_t TakeAvailable(ChildProcess& child, Stream stream, std::string& out);
// True when the stream is not captured, or its end was seen and every byte taken.
bool StreamAtEnd(const ChildProcess& child, Stream stream);
// Becomes readable once the child has been collected, and while a stop of the child waits to be
// taken with TakeStopSignal.
int StatusFd(const ChildProcess& child);
// The signal that stopped the child (job control, SIGSTOP) since the last call, or 0. Never
// waits.
int TakeStopSignal(ChildProcess& child);
// Continues the child's stopped process group as a shell's "fg" does: when our group holds the
// terminal's foreground (or has handed it to the child's group), the child's group gets it,
// then SIGCONT. Without a controlling terminal nothing contends for one: the group is
// continued. False, and nothing is done, when another group holds the foreground (we run in
// the background): the group would only stop again.
bool ContinueInForeground(ChildProcess& child);
// The child has ended and been collected. Never waits.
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

// Asks a running child to end: SIGTERM, and SIGKILL when it is still there after `grace_ms`.
void TerminateChild(ChildProcess& child, int grace_ms = 2000);

}  // namespace vorlax
