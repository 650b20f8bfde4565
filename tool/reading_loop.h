// SPDX-License-Identifier: GPL-2.0-or-later
// The one reading loop of every captured tool run: it waits in one poll on the tool's standard
// output and standard error, its end and stops, the window system and the termination request,
// keeps both pipes drained, and hands output chunks or whole lines to the rules of the run. Free of
// the toolkit: the caller passes in how to keep the window painted.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "models/line_reader.h"  // kCutLineMark
#include "tool/process.h"

namespace vorlax {

struct ReadingHooks {
  // Standard output as it arrives, in chunks; when not set, `output_line` gets whole lines.
  std::function<void(std::string_view chunk)> output_chunk;
  // One line of standard output without its line feed (a carriage return stays); a last line
  // without line feed is handed over at the end of the output.
  std::function<void(std::string_view line)> output_line;
  // Called once when standard output has reached its end (after its last line).
  std::function<void()> output_ended;
  // The same for standard error; empty lines are handed over too.
  std::function<void(std::string_view line)> error_line;
  // Keeps the window painted (every event taken is discarded by it); called after every pass
  // that brought something, whenever `window_fd` is readable, and at least every
  // kPumpIntervalMs while the tool is silent. Not set: the window is left alone.
  std::function<void()> pump;
  int window_fd = -1;
  // The termination request and a descriptor that becomes readable when it is made.
  std::function<bool()> termination_requested;
  int termination_fd = -1;
  // The tool was stopped by job control (the signal is given) while we run in the background,
  // where it would only stop again: the run is ended as on a termination request.
  std::function<void(int stop_signal)> stopped_in_background;
  // When not 0, a line of either stream (not the chunks) longer than this many bytes is handed
  // over as its first `line_limit` bytes followed by kCutLineMark; the rest of it is read and
  // dropped, never kept, however long the line is.
  size_t line_limit = 0;
  // When not 0, an error line longer than this many bytes is handed over in pieces of at most
  // this size (cut before a UTF-8 sequence that would not fit), each as a line of its own, as
  // soon as a piece is there: nothing more of it is kept. Takes the place of `line_limit` for
  // standard error.
  size_t error_piece_limit = 0;
};

enum class RunEnd {
  kEnded,       // output and errors read to their end, the tool collected
  kTerminated,  // cut short: a termination request, or a tool stopped in the background
};

// How long the loop waits between looks while nothing happens.
constexpr int kPumpIntervalMs = 100;
// After a termination request the tool's group gets SIGTERM (and SIGCONT, for a stopped one),
// after this SIGKILL, and the reading stops kTerminationGiveUpMs after the request whatever
// still holds the pipes.
constexpr int kTerminationKillMs = 1000;
constexpr int kTerminationGiveUpMs = 1500;

// Reads the child's captured streams until the child has been collected and its standard output
// is at its end, or until a termination request has ended it. Standard error is read while the
// run lasts and taken once more at its end (what the tool wrote before it ended is all there),
// but not waited for: a process that the tool left behind holding only standard error does not
// keep the run open, one that holds standard output does (nothing it prints there is lost). A tool
// stopped by job control is continued in the foreground (ContinueInForeground), or, where that
// cannot be, ended. Within one pass output is handed over before errors.
RunEnd ReadUntilEnd(ChildProcess& child, const ReadingHooks& hooks);

// For a process that must end at once (its display is gone): the tool of the run being read,
// if any, is ended as on a termination request (SIGTERM and SIGCONT to its group, SIGKILL
// after kTerminationKillMs unless the group is gone before) and the terminal is ours again.
// Reads nothing more. Returns at once when no run is being read.
void EndRunningToolNow();

}  // namespace vorlax
