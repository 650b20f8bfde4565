// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the line splitter of the tool's streams: lines across pieces, long lines cut and
// marked, or handed over in pieces as they come.
#include "tool/line_splitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "models/line_reader.h"  // kCutLineMark

namespace vorlax {
namespace {

TEST(LineSplitterTest, SplitsAcrossPieces) {
  const struct {
    std::vector<std::string> pieces;
    std::vector<std::string> lines;
  } cases[] = {
      {{"ab", "c\nd", "e\n"}, {"abc", "de"}},
      {{"\n\n"}, {"", ""}},
      {{"x\ny", ""}, {"x", "y"}},
      {{"", "a\r\n"}, {"a\r"}},
  };
  for (const auto& c : cases) {
    LineSplitter splitter;
    std::vector<std::string> lines;
    auto take = [&](std::string_view line) { lines.emplace_back(line); };
    for (const std::string& piece : c.pieces) splitter.Take(piece, take);
    splitter.Finish(take);
    EXPECT_EQ(lines, c.lines);
  }
}

// With a limit, a longer line keeps its first bytes and the mark; the lines around it, and one
// of exactly the limit, stay whole, wherever the pieces break.
TEST(LineSplitterTest, LinesLongerThanTheLimitAreCutAndMarked) {
  const std::string cut = std::string("abcde") + kCutLineMark;
  const struct {
    std::vector<std::string> pieces;
    std::vector<std::string> lines;
  } cases[] = {
      {{"abcdefgh\n"}, {cut}},
      {{"abcde\n"}, {"abcde"}},
      {{"ab", "cdefg", "hij\nxy\n"}, {cut, "xy"}},
      {{"abcdefgh\nabcdefgh\n"}, {cut, cut}},
      {{"abc", "de", "f"}, {cut}},  // the last line without a line feed
      {{"abcde", "\n", "\n"}, {"abcde", ""}},
      {{"abcdef", "ghijkl", "\nz"}, {cut, "z"}},
  };
  for (const auto& c : cases) {
    LineSplitter splitter(5);
    std::vector<std::string> lines;
    auto take = [&](std::string_view line) { lines.emplace_back(line); };
    for (const std::string& piece : c.pieces) splitter.Take(piece, take);
    splitter.Finish(take);
    EXPECT_EQ(lines, c.lines) << c.pieces[0];
  }
}

// In pieces, a long line is handed over a piece at a time as soon as the piece is there (never
// more than a piece is kept), cut before a UTF-8 sequence that the limit would split.
TEST(LineSplitterTest, LongLinesInPiecesAreHandedOverAsTheyCome) {
  const struct {
    std::vector<std::string> pieces;
    std::vector<std::string> lines;
  } cases[] = {
      {{"abcdefgh\n"}, {"abcde", "fgh"}},
      {{"abcde\n"}, {"abcde"}},
      {{"ab", "cdefg", "hijkl", "m\nxy\n"}, {"abcde", "fghij", "klm", "xy"}},
      {{"abcdefghij"}, {"abcde", "fghij"}},  // the last line without a line feed
      {{"abcd\xC3\xA4x\n"}, {"abcd", "\xC3\xA4x"}},
      {{"abc\xE2\x82", "\xAC", "def\n"},
       {"abc",
        "\xE2\x82\xAC"
        "de",
        "f"}},
  };
  for (const auto& c : cases) {
    LineSplitter splitter(5, LineSplitter::LongLines::kInPieces);
    std::vector<std::string> lines;
    auto take = [&](std::string_view line) { lines.emplace_back(line); };
    for (const std::string& piece : c.pieces) splitter.Take(piece, take);
    splitter.Finish(take);
    EXPECT_EQ(lines, c.lines) << c.pieces[0];
  }
  // Megabytes without a line feed: every piece is handed over while the text still comes.
  LineSplitter splitter(4096, LineSplitter::LongLines::kInPieces);
  size_t bytes = 0;
  size_t largest = 0;
  auto take = [&](std::string_view line) {
    bytes += line.size();
    largest = std::max(largest, line.size());
  };
  const std::string chunk(65536, 'x');
  for (int i = 0; i < 64; ++i) {
    splitter.Take(chunk, take);
    EXPECT_GE(bytes + 4096, (i + 1) * chunk.size());  // at most a piece kept
  }
  splitter.Finish(take);
  EXPECT_EQ(bytes, 64 * chunk.size());
  EXPECT_EQ(largest, 4096u);
}

}  // namespace
}  // namespace vorlax
