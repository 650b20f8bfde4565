// SPDX-License-Identifier: GPL-2.0-or-later
// The tool runner: starts vorlax, echoes its output into the console, keeps the window alive.
#include <signal.h>
#include <string.h>  // sigabbrev_np

#include "base/app_state.h"
#include "base/text.h"
#include "base/termination.h"
#include "base/window.h"
#include "tool/first_start.h"
#include "tool/process.h"
#include "tool/reading_loop.h"
#include "tool/tool_folder.h"
#include "tool/tool_runner.h"

namespace vorlax {

const char* const kToolNotFoundText =
    "The Program 'vorlax' can not be found! Please check your Path!";

std::string StoppedInBackgroundLine(int stop_signal) {
  const char* name = sigabbrev_np(stop_signal);
  return std::string("vorlax was stopped by SIG") + (name ? name : "?") +
         " with vorlaxGUI in the background: run ended.";
}

ReadingHooks ToolRunHooks(Window& window) {
  ReadingHooks hooks;
  // A close request during a run asks first, as a terminal does: a tool stopped half-way may
  // leave the device half-written. Further requests while the question is open change nothing.
  hooks.pump = [&window] {
    if (window.DiscardPendingEvents() > 0 && !TerminationRequested()) window.AskToStopRun();
  };
  hooks.window_fd = window.WindowSystemFd();
  hooks.termination_requested = TerminationRequested;
  hooks.termination_fd = TerminationFd();
  hooks.stopped_in_background = [&window](int stop_signal) {
    window.AppendLine(StoppedInBackgroundLine(stop_signal));
  };
  return hooks;
}

BusyPointer::BusyPointer(Window& window) : window_(&window) { window.ShowBusy(true); }

BusyPointer::~BusyPointer() {
  if (window_) window_->ShowBusy(false);
}

ToolStart StartToolOrReport(Window& window, const AppState& state, const CommandLine& params,
                            int options, const char* not_found_message) {
  StartFailure failure;
  ToolStart start;
  const std::string program = ToolProgram(state.tool_directory);
  start.child = StartProgram(program, params, EffectiveToolDirectory(state.tool_directory), options,
                             &failure);
  // What was started comes before what it prints, at the end of the console, wherever the user
  // had scrolled it (as a terminal does on a key): the verdict of the run stays in view. A
  // tool that is not there ran nothing.
  if (start.child || !failure.not_found) {
    window.ShowConsoleEnd();
    window.AppendLine(params.ShellLine(program));
  }
  if (start.child) {
    start.busy.emplace(window);
    return start;
  }
  start.not_found = failure.not_found;
  if (!failure.not_found) {
    window.AppendLine("vorlax could not be started: " + failure.reason);
  } else if (not_found_message) {
    // Before the box, so that the console shows it while the box is open.
    window.AppendLine(LookedForLine(state.tool_directory));
    window.ShowMessage("Error!", not_found_message);
  }
  return start;
}

namespace {

// Output in the chunks it arrives in, every non-empty error line on a line of its own; each
// line taken as UTF-8 when it is, else as ISO-8859-15.
RunEnd EchoUntilEnd(Window& window, ChildProcess& child) {
  ReadingHooks hooks = ToolRunHooks(window);
  // An error line without a line feed is shown in pieces rather than kept whole, however much
  // of it comes.
  hooks.error_piece_limit = kErrorLinePiece;
  ToolTextDecoder output;
  auto append = [&window](std::string_view text) {
    if (!text.empty()) window.AppendText(text);
  };
  hooks.output_chunk = [&output, append](std::string_view chunk) { append(output.Take(chunk)); };
  hooks.output_ended = [&output, append] { append(output.Finish()); };
  hooks.error_line = [&window](std::string_view line) {
    if (!line.empty()) window.AppendLine(OutsideTextToUtf8(line));
  };
  return ReadUntilEnd(child, hooks);
}

}  // namespace

void RunTool(Window& window, const AppState& state, const CommandLine& params) {
  ToolStart start =
      StartToolOrReport(window, state, params, kCaptureOutput | kCaptureErrors, kToolNotFoundText);
  if (start.not_found) return;
  if (start.child) EchoUntilEnd(window, *start.child);
  window.AppendLine("");
  window.AppendLine("");
}

void ProbeTool(Window& window, const AppState& state) {
  ToolStart start =
      StartToolOrReport(window, state, CommandLine(), kCaptureOutput | kCaptureErrors, nullptr);
  if (start.child) {
    EchoUntilEnd(window, *start.child);
  } else if (start.not_found) {
    window.AppendLine("vorlax not found!");
    window.AppendLine(LookedForLine(state.tool_directory));
    for (const std::string& line : ToolNotFoundHints(state.simulator_folder))
      window.AppendLine(line);
  }
}

}  // namespace vorlax
