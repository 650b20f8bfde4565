// SPDX-License-Identifier: GPL-2.0-or-later
// The reading loop shared by every captured tool run.
#include "tool/reading_loop.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>

#include <chrono>
#include <initializer_list>
#include <string>

#include "tool/child_signals.h"
#include "tool/line_splitter.h"

namespace vorlax {
namespace {

using Clock = std::chrono::steady_clock;

// What is taken from standard error once the tool has ended: more than a pipe can hold.
constexpr size_t kLastErrorBytes = 4 << 20;

int MillisecondsSince(Clock::time_point start) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

}  // namespace

namespace {

// The child whose run is being read, for EndRunningToolNow.
ChildProcess* g_running = nullptr;

class RunningTool {
 public:
  explicit RunningTool(ChildProcess& child) : previous_(g_running) { g_running = &child; }
  ~RunningTool() { g_running = previous_; }
  RunningTool(const RunningTool&) = delete;
  RunningTool& operator=(const RunningTool&) = delete;

 private:
  ChildProcess* previous_;
};

bool IsJobControlStop(int stop_signal) {
  return stop_signal == SIGTSTP || stop_signal == SIGTTIN || stop_signal == SIGTTOU;
}

// SIGTERM to the tool's group; a stopped group acts on it only once continued, as a shell's
// "kill" of a stopped job does.
void AskGroupToEnd(ChildProcess& child) {
  SignalGroup(child, SIGTERM);
  SignalGroup(child, SIGCONT);
}

// One run being read: what ReadUntilEnd keeps between its passes, and the steps of a pass.
class RunReading {
 public:
  RunReading(ChildProcess& child, const ReadingHooks& hooks)
      : child_(child),
        hooks_(hooks),
        output_lines_(hooks.line_limit),
        error_lines_(hooks.error_piece_limit ? hooks.error_piece_limit : hooks.line_limit,
                     hooks.error_piece_limit ? LineSplitter::LongLines::kInPieces
                                             : LineSplitter::LongLines::kCut) {}

  RunEnd Read() {
    for (;;) {
      const bool any = TakeStreams();
      PumpWhenDue(any);
      // What the SIGCHLD notice told is looked at now: a stop first, then the end.
      DrainChildSignals();
      TakeStop();
      const bool exited = HasExited(child_);
      if (exited && StreamAtEnd(child_, Stream::kOutput)) {
        TakeLastErrors();
        return Finish(terminating_ ? RunEnd::kTerminated : RunEnd::kEnded);
      }
      if (!terminating_ && hooks_.termination_requested && hooks_.termination_requested())
        StartTermination();
      if (terminating_ && TerminationOver(exited)) return Finish(RunEnd::kTerminated);
      if (!any) WaitForActivity(exited);  // else more may be there already
    }
  }

 private:
  // Hands over what both pipes hold, output first. True when anything came.
  bool TakeStreams() {
    bool any = false;
    chunk_.clear();
    if (TakeAvailable(child_, Stream::kOutput, chunk_) > 0) {
      any = true;
      if (hooks_.output_chunk) {
        hooks_.output_chunk(chunk_);
      } else {
        output_lines_.Take(chunk_, hooks_.output_line);
      }
    }
    if (!output_done_ && StreamAtEnd(child_, Stream::kOutput)) FinishOutput();
    chunk_.clear();
    if (TakeAvailable(child_, Stream::kErrors, chunk_) > 0) {
      any = true;
      error_lines_.Take(chunk_, hooks_.error_line);
    }
    if (StreamAtEnd(child_, Stream::kErrors)) error_lines_.Finish(hooks_.error_line);
    return any;
  }

  // The tool has ended: everything it wrote on standard error is in the pipe. That is taken,
  // and no more than a pipe's worth besides of what a process it left behind may go on writing.
  void TakeLastErrors() {
    size_t taken = 0;
    while (taken < kLastErrorBytes) {
      chunk_.clear();
      const size_t got = TakeAvailable(child_, Stream::kErrors, chunk_);
      if (got == 0) break;
      taken += got;
      error_lines_.Take(chunk_, hooks_.error_line);
    }
  }

  void PumpWhenDue(bool any) {
    if (!hooks_.pump) return;
    if (!any && !window_ready_ && MillisecondsSince(last_pump_) < kPumpIntervalMs) return;
    hooks_.pump();
    last_pump_ = Clock::now();
  }

  // A stopped tool would hold the run for ever: continued where it can have the terminal,
  // else ended. A stop by SIGSTOP is someone's deliberate act and is left to them.
  void TakeStop() {
    const int stop_signal = TakeStopSignal(child_);
    if (terminating_ && stop_signal != 0) {
      SignalGroup(child_, SIGCONT);
    } else if (IsJobControlStop(stop_signal) && !ContinueInForeground(child_)) {
      if (hooks_.stopped_in_background) hooks_.stopped_in_background(stop_signal);
      StartTermination();
    }
  }

  void StartTermination() {
    // The tool and everything it started in its group; a second signal changes nothing.
    terminating_ = true;
    termination_start_ = Clock::now();
    AskGroupToEnd(child_);
  }

  // SIGKILL once the group had its time; true when reading on is pointless: the group is gone,
  // or a process that left it may hold the pipes for ever.
  bool TerminationOver(bool exited) {
    const int since = MillisecondsSince(termination_start_);
    if (!killed_ && since >= kTerminationKillMs) {
      killed_ = true;
      SignalGroup(child_, SIGKILL);
    }
    return since >= kTerminationGiveUpMs || (exited && !GroupHasMembers(child_));
  }

  // Waits until a pipe, the child's end or stop, the termination request or the window has
  // something, or a pump (or a look at the termination) is due.
  void WaitForActivity(bool exited) {
    pollfd fds[6];
    nfds_t count = 0;
    for (int fd : {StreamFd(child_, Stream::kOutput), StreamFd(child_, Stream::kErrors),
                   exited ? -1 : ExitFd(child_), exited ? -1 : ChildSignalFd(),
                   terminating_ ? -1 : hooks_.termination_fd}) {
      if (fd >= 0) fds[count++] = pollfd{fd, POLLIN, 0};
    }
    int window_index = -1;
    if (hooks_.pump && hooks_.window_fd >= 0) {
      window_index = static_cast<int>(count);
      fds[count++] = pollfd{hooks_.window_fd, POLLIN, 0};
    }
    int timeout = kPumpIntervalMs;
    if (!hooks_.pump && !terminating_ && !exited) timeout = 250;
    while (poll(fds, count, timeout) < 0 && errno == EINTR) {
    }
    window_ready_ = window_index >= 0 && (fds[window_index].revents & POLLIN) != 0;
  }

  void FinishOutput() {
    output_done_ = true;
    output_lines_.Finish(hooks_.output_line);
    if (hooks_.output_ended) hooks_.output_ended();
  }

  // Also when the run is cut short, what was read is handed over in full.
  RunEnd Finish(RunEnd end) {
    if (!output_done_) FinishOutput();
    error_lines_.Finish(hooks_.error_line);
    return end;
  }

  ChildProcess& child_;
  const ReadingHooks& hooks_;
  LineSplitter output_lines_;
  LineSplitter error_lines_;
  std::string chunk_;
  bool output_done_ = false;
  bool window_ready_ = false;
  Clock::time_point last_pump_ = Clock::now();
  bool terminating_ = false;
  bool killed_ = false;
  Clock::time_point termination_start_;
};

}  // namespace

RunEnd ReadUntilEnd(ChildProcess& child, const ReadingHooks& hooks) {
  RunningTool running(child);
  return RunReading(child, hooks).Read();
}

void EndRunningToolNow() {
  if (!g_running) return;
  ChildProcess& child = *g_running;
  AskGroupToEnd(child);
  const Clock::time_point start = Clock::now();
  while (GroupHasMembers(child) && MillisecondsSince(start) < kTerminationKillMs)
    poll(nullptr, 0, 10);
  if (GroupHasMembers(child)) SignalGroup(child, SIGKILL);
  ReturnTerminal(child);
}

}  // namespace vorlax
