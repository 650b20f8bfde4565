// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target of the line splitter that every tool run reads through: the first two bytes
// choose a line limit and a piece size, the rest is what the tool prints. Lines come out the
// same however the output is cut into pieces; without a limit they are the output again; with
// one, no line is longer than the limit and its mark, and a line is cut exactly when it was
// longer than the limit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "models/line_reader.h"  // kCutLineMark
#include "tool/line_splitter.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "line_splitter_fuzz: %s\n", what);
  std::abort();
}

std::vector<std::string> Split(std::string_view output, size_t limit, size_t piece_size) {
  std::vector<std::string> lines;
  const auto take = [&lines](std::string_view line) { lines.emplace_back(line); };
  vorlax::LineSplitter splitter(limit);
  for (size_t start = 0; start < output.size(); start += piece_size)
    splitter.Take(output.substr(start, piece_size), take);
  splitter.Finish(take);
  return lines;
}

// The output's lines as they are, a last one without line feed included when it is not empty.
std::vector<std::string> WholeLines(std::string_view output) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t feed; (feed = output.find('\n', start)) != std::string_view::npos; start = feed + 1)
    lines.emplace_back(output.substr(start, feed - start));
  if (start < output.size()) lines.emplace_back(output.substr(start));
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t limit = data[0] % 64;  // 0: no limit
  const size_t piece_size = 1 + data[1] % 32;
  const std::string_view output(reinterpret_cast<const char*>(data) + 2, size - 2);

  const std::vector<std::string> lines = Split(output, limit, piece_size);
  if (lines != Split(output, limit, output.size() + 1))
    Fail("the lines depend on how the output is cut into pieces");
  const std::vector<std::string> whole = WholeLines(output);
  if (lines.size() != whole.size()) Fail("a line was lost or made up");
  const std::string mark = vorlax::kCutLineMark;
  for (size_t i = 0; i < lines.size(); ++i) {
    const bool longer = limit != 0 && whole[i].size() > limit;
    const std::string expected = longer ? whole[i].substr(0, limit) + mark : whole[i];
    if (lines[i] != expected) Fail("a line differs from the output's, cut at the limit");
  }
  return 0;
}
