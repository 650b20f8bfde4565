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

RunEnd ReadUntilEnd(ChildProcess& child, const ReadingHooks& hooks) {
  LineSplitter output_lines(hooks.line_limit);
  LineSplitter error_lines(hooks.line_limit);
  bool terminating = false;
  bool killed = false;
  Clock::time_point termination_start;
  Clock::time_point last_activity = Clock::now();
  Clock::time_point last_pump = Clock::now();
  Clock::time_point last_group_check;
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
    if (any) last_activity = Clock::now();
    if (hooks.pump && (any || window_ready || MillisecondsSince(last_pump) >= kPumpIntervalMs)) {
      hooks.pump();
      last_pump = Clock::now();
    }

    const bool streams_ended =
        StreamAtEnd(child, Stream::kOutput) && StreamAtEnd(child, Stream::kErrors);
    const bool exited = HasExited(child);
    if (streams_ended && exited) return end_run(terminating ? RunEnd::kTerminated : RunEnd::kEnded);

    if (!terminating && hooks.termination_requested && hooks.termination_requested()) {
      // The tool and everything it started in its group; a second signal changes nothing.
      terminating = true;
      termination_start = Clock::now();
      SignalGroup(child, SIGTERM);
    }
    if (terminating) {
      const int since = MillisecondsSince(termination_start);
      if (!killed && since >= kTerminationKillMs) {
        killed = true;
        SignalGroup(child, SIGKILL);
      }
      // A process that left the group may hold the pipes for ever: stop reading them.
      if (since >= kTerminationGiveUpMs || (exited && !GroupHasMembers(child)))
        return end_run(RunEnd::kTerminated);
    } else if (exited && !any && MillisecondsSince(last_activity) >= kOutsiderSilenceMs &&
               MillisecondsSince(last_group_check) >= kOutsiderSilenceMs) {
      last_group_check = Clock::now();
      if (!GroupHasMembers(child)) {
        // Whatever the pipes held was taken in this pass; nobody of the tool's is left.
        return end_run(RunEnd::kAbandoned);
      }
    }
    if (any) continue;  // more may be there already

    pollfd fds[5];
    nfds_t count = 0;
    int window_index = -1;
    for (int fd : {StreamFd(child, Stream::kOutput), StreamFd(child, Stream::kErrors),
                   exited ? -1 : ExitFd(child), terminating ? -1 : hooks.termination_fd}) {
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

}  // namespace vorlax
