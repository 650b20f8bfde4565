// SPDX-License-Identifier: GPL-2.0-or-later
// Splitting a byte stream that arrives in pieces into lines, with a bound on what one line may
// keep: the lines of a tool's standard output and standard error.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vorlax {

// Splits a byte stream into lines; the partial last line is kept for the next piece. With a
// limit, a longer line keeps only its first `limit` bytes and is handed over with
// kCutLineMark after them, or, in pieces, is handed over as lines of at most `limit` bytes.
class LineSplitter {
 public:
  enum class LongLines { kCut, kInPieces };
  explicit LineSplitter(size_t limit = 0, LongLines long_lines = LongLines::kCut)
      : limit_(limit), long_lines_(long_lines) {}
  // Calls `line` for every complete line in `piece` (without the line feed).
  void Take(std::string_view piece, const std::function<void(std::string_view)>& line);
  // Hands over a last line without line feed, if there is one.
  void Finish(const std::function<void(std::string_view)>& line);

 private:
  void Keep(std::string_view text, const std::function<void(std::string_view)>& line);
  void HandOver(const std::function<void(std::string_view)>& line);

  size_t limit_;
  LongLines long_lines_;
  std::string partial_;
  bool cut_ = false;
};

}  // namespace vorlax
