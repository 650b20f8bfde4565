// The reading loop shared by every captured tool run.
#include "tool/reading_loop.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <string.h>

#include <chrono>
#include <string>

namespace vorlax {
namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsSince(Clock::time_point start) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

}  // namespace

void LineSplitter::Take(std::string_view piece,
                        const std::function<void(std::string_view)>& line) {
  size_t start = 0;
  for (;;) {
    const void* feed = memchr(piece.data() + start, '\n', piece.size() - start);
    if (!feed) break;
    const size_t end = static_cast<size_t>(static_cast<const char*>(feed) - piece.data());
    const std::string_view text = piece.substr(start, end - start);
    if (partial_.empty() && (limit_ == 0 || text.size() <= limit_)) {
      if (line) line(text);
    } else {
      Keep(text);
      HandOver(line);
    }
    start = end + 1;
  }
  Keep(piece.substr(start));
}

void LineSplitter::Finish(const std::function<void(std::string_view)>& line) {
  if (partial_.empty()) return;
  HandOver(line);
}

void LineSplitter::Keep(std::string_view text) {
  if (limit_ != 0 && partial_.size() + text.size() > limit_) {
    partial_.append(text.substr(0, limit_ - partial_.size()));
    cut_ = true;
  } else {
    partial_.append(text);
  }
}

void LineSplitter::HandOver(const std::function<void(std::string_view)>& line) {
  std::string complete;
  complete.swap(partial_);
  if (cut_) complete += kCutLineMark;
  cut_ = false;
  if (line) line(complete);
}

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

}  // namespace

RunEnd ReadUntilEnd(ChildProcess& child, const ReadingHooks& hooks) {
  RunningTool running(child);
  LineSplitter output_lines(hooks.line_limit);
  LineSplitter error_lines(hooks.line_limit);
  bool terminating = false;
  bool killed = false;
  Clock::time_point termination_start;
  Clock::time_point last_pump = Clock::now();
  bool window_ready = false;
  bool output_done = false;
  std::string chunk;
  auto finish_output = [&] {
    output_done = true;
    output_lines.Finish(hooks.output_line);
    if (hooks.output_ended) hooks.output_ended();
  };
  // Also when the run is cut short, what was read is handed over in full.
  auto end_run = [&](RunEnd end) {
    if (!output_done) finish_output();
    error_lines.Finish(hooks.error_line);
    return end;
  };
  auto start_termination = [&] {
    // The tool and everything it started in its group; a second signal changes nothing.
    terminating = true;
    termination_start = Clock::now();
    AskGroupToEnd(child);
  };
  for (;;) {
    // Take what both pipes hold, output first.
    bool any = false;
    chunk.clear();
    if (TakeAvailable(child, Stream::kOutput, chunk) > 0) {
      any = true;
      if (hooks.output_chunk) {
        hooks.output_chunk(chunk);
      } else {
        output_lines.Take(chunk, hooks.output_line);
      }
    }
    if (!output_done && StreamAtEnd(child, Stream::kOutput)) finish_output();
    chunk.clear();
    if (TakeAvailable(child, Stream::kErrors, chunk) > 0) {
      any = true;
      error_lines.Take(chunk, hooks.error_line);
    }
    if (StreamAtEnd(child, Stream::kErrors)) error_lines.Finish(hooks.error_line);
    if (hooks.pump && (any || window_ready || MillisecondsSince(last_pump) >= kPumpIntervalMs)) {
      hooks.pump();
      last_pump = Clock::now();
    }

    // A stopped tool would hold the run for ever: continued where it can have the terminal,
    // else ended. A stop by SIGSTOP is someone's deliberate act and is left to them.
    const int stop_signal = TakeStopSignal(child);
    if (terminating && stop_signal != 0) {
      SignalGroup(child, SIGCONT);
    } else if (IsJobControlStop(stop_signal) && !ContinueInForeground(child)) {
      if (hooks.stopped_in_background) hooks.stopped_in_background(stop_signal);
      start_termination();
    }

    // Taken after the stops, so that an end reported meanwhile keeps the status pipe readable.
    const bool exited = HasExited(child);
    const bool streams_ended =
        StreamAtEnd(child, Stream::kOutput) && StreamAtEnd(child, Stream::kErrors);
    if (streams_ended && exited) return end_run(terminating ? RunEnd::kTerminated : RunEnd::kEnded);

    if (!terminating && hooks.termination_requested && hooks.termination_requested())
      start_termination();
    if (terminating) {
      const int since = MillisecondsSince(termination_start);
      if (!killed && since >= kTerminationKillMs) {
        killed = true;
        SignalGroup(child, SIGKILL);
      }
      // A process that left the group may hold the pipes for ever: stop reading them.
      if (since >= kTerminationGiveUpMs || (exited && !GroupHasMembers(child)))
        return end_run(RunEnd::kTerminated);
    }
    if (any) continue;  // more may be there already

    pollfd fds[5];
    nfds_t count = 0;
    int window_index = -1;
    for (int fd : {StreamFd(child, Stream::kOutput), StreamFd(child, Stream::kErrors),
                   exited ? -1 : StatusFd(child), terminating ? -1 : hooks.termination_fd}) {
      if (fd >= 0) fds[count++] = pollfd{fd, POLLIN, 0};
    }
    if (hooks.pump && hooks.window_fd >= 0) {
      window_index = static_cast<int>(count);
      fds[count++] = pollfd{hooks.window_fd, POLLIN, 0};
    }
    int timeout = kPumpIntervalMs;
    if (!hooks.pump && !terminating && !exited) timeout = 250;
    while (poll(fds, count, timeout) < 0 && errno == EINTR) {
    }
    window_ready = window_index >= 0 && (fds[window_index].revents & POLLIN) != 0;
  }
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
