// The one reading loop of every captured tool run: it waits on the tool's standard output and
// standard error, the window system and the termination request together, keeps both pipes
// drained, and hands output chunks or whole lines to the rules of the run. Free of the toolkit:
// the caller passes in how to keep the window painted.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "tool/process.h"
#include "views/line_reader.h"  // kCutLineMark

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
  // When not 0, a line of either stream (not the chunks) longer than this many bytes is handed
  // over as its first `line_limit` bytes followed by kCutLineMark; the rest of it is read and
  // dropped, never kept, however long the line is.
  size_t line_limit = 0;
};

enum class RunEnd {
  kEnded,       // output and errors read to their end, the tool collected
  kTerminated,  // cut short by a termination request
  kAbandoned,   // the tool ended, but a process outside its group still holds its pipes
};

// How long the loop waits between looks while nothing happens.
constexpr int kPumpIntervalMs = 100;
// After a termination request the tool's group gets SIGTERM, after this SIGKILL, and the
// reading stops kTerminationGiveUpMs after the request whatever still holds the pipes.
constexpr int kTerminationKillMs = 1000;
constexpr int kTerminationGiveUpMs = 1500;
// Once the tool has ended, pipes that stay silent this long while no process is left in its
// group are held by a process that left it: the run ends without waiting for them.
constexpr int kOutsiderSilenceMs = 200;

// Reads the child's captured streams until both are at their end and the child has been
// collected, until a termination request has ended it, or until only an outsider holds them.
// Within one pass output is handed over before errors.
RunEnd ReadUntilEnd(ChildProcess& child, const ReadingHooks& hooks);

// Splits a byte stream into lines; the partial last line is kept for the next piece. With a
// limit, a longer line keeps only its first `limit` bytes and is handed over with
// kCutLineMark after them.
class LineSplitter {
 public:
  explicit LineSplitter(size_t limit = 0) : limit_(limit) {}
  // Calls `line` for every complete line in `piece` (without the line feed).
  void Take(std::string_view piece, const std::function<void(std::string_view)>& line);
  // Hands over a last line without line feed, if there is one.
  void Finish(const std::function<void(std::string_view)>& line);

 private:
  void Keep(std::string_view text);
  void HandOver(const std::function<void(std::string_view)>& line);

  size_t limit_;
  std::string partial_;
  bool cut_ = false;
};

}  // namespace vorlax
