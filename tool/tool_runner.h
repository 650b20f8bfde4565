// SPDX-License-Identifier: GPL-2.0-or-later
// Running the programmer tool: the one start of every captured run, RunTool with its console echo
// and the start-up probe.
#pragma once
#include <optional>
#include <string>

#include "tool/command_line.h"
#include "tool/process.h"
#include "tool/reading_loop.h"

namespace vorlax {

class Window;
struct AppState;

// The text shown when the tool cannot be started by RunTool and the listing.
extern const char* const kToolNotFoundText;

// Runs the tool with the parameters and copies everything it prints (after the command line) into
// the console until it has ended, keeping the window painted but discarding every event meanwhile.
void RunTool(Window& window, const AppState& state, const CommandLine& params);
// Start-up probe: the tool without arguments, run as every other run (the window painted, every
// event discarded); "vorlax not found!" when it cannot be found, and where to set its folder or
// find the installed simulator.
void ProbeTool(Window& window, const AppState& state);
// The console line for a tool stopped by job control that cannot be continued.
std::string StoppedInBackgroundLine(int stop_signal);

// An error line of the tool longer than this many bytes reaches the console (RunTool, ProbeTool)
// in pieces of at most this size, each on lines of its own.
inline constexpr size_t kErrorLinePiece = 4096;

// The hooks of a captured run's reading loop: the window kept painted (events discarded), with the
// close rule of a run (a close request asks whether to stop the tool and quit,
// Window::AskToStopRun), the termination request, and the line for a tool stopped in the
// background.
ReadingHooks ToolRunHooks(Window& window);

// The busy pointer over the window for as long as it lives.
class BusyPointer {
 public:
  explicit BusyPointer(Window& window);
  BusyPointer(BusyPointer&& other) noexcept : window_(other.window_) { other.window_ = nullptr; }
  BusyPointer& operator=(BusyPointer&&) = delete;
  ~BusyPointer();

 private:
  Window* window_;
};

// A start of the tool for a captured run.
struct ToolStart {
  ChildHandle child;       // null when the tool could not be started: the window was told why
  bool not_found = false;  // null because the lookup failed (else the system refused the start)
  std::optional<BusyPointer> busy;  // with a child: the run is on until the start is dropped
};
// Starts the tool of the state's tool directory with `params`, capturing the streams of `options`
// (StartOption). When it cannot be started the window is told why: a tool that is not found
// with an "Error!" box with `not_found_message` (nullptr: the caller tells it), one that was
// found but could not be started with the console line "vorlax could not be started: " and
// what the system said. While the returned start with a child lives, the window shows the busy
// pointer. A tool that was found is echoed first: the console line of the program
// and its arguments as a shell would take them (CommandLine::ShellLine).
ToolStart StartToolOrReport(Window& window, const AppState& state, const CommandLine& params,
                            int options, const char* not_found_message);

}  // namespace vorlax
