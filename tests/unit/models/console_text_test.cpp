// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the console text that screen readers get: lines joined by line breaks, offsets that
// follow a growing log, control characters as blanks, and the pieces around an offset.
#include "models/console_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlax {
namespace {

using namespace std::string_literals;

TEST(ConsoleTextTest, JoinsTheLinesAndFollowsTheGrowingLog) {
  ConsoleLog log;
  ConsoleText text(log);
  EXPECT_EQ(text.CharacterCount(), 0u);
  EXPECT_EQ(text.Text(0, 100), "");
  log.AppendText("Searching");
  EXPECT_EQ(text.CharacterCount(), 9u);  // the open line grows
  log.AppendText(" for vorlax ...\n");
  EXPECT_EQ(text.Text(0, 1000), "Searching for vorlax ...\n");
  log.AppendText(std::string(85, 'x'));  // wraps at 80
  EXPECT_EQ(text.Text(0, 1000), "Searching for vorlax ...\n" + std::string(80, 'x') + "\nxxxxx");
  EXPECT_EQ(text.CharacterCount(), 25u + 81u + 5u);
  EXPECT_EQ(text.Text(21, 28), "...\nxxx");
  EXPECT_EQ(text.Text(1000, 2000), "");
  EXPECT_EQ(text.Text(30, 10), "");
}

TEST(ConsoleTextTest, EmptyLinesAndControlCharactersKeepTheirPlaces) {
  ConsoleLog log;
  ConsoleText text(log);
  log.AppendText("a\tb\r\n\n"s + '\0' + "z\x7F\xD0\x96\xE9!");
  // Lines "a\tb\r", "", "\0z\x7F\u0416\xE9!": controls are blanks, a UTF-8 character is one
  // character, and a byte that is no UTF-8 a replacement character.
  EXPECT_EQ(text.Text(0, 100), "a b \n\n z \xD0\x96\xEF\xBF\xBD!");
  EXPECT_EQ(text.CharacterCount(), 12u);
  const std::u32string expected = U"a b \n\n z \u0416\uFFFD!";
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(text.CharacterAt(i), expected[i]) << i;
  EXPECT_EQ(text.CharacterAt(12), U'\0');
  EXPECT_EQ(text.Text(9, 11), "\xD0\x96\xEF\xBF\xBD");
}

// A long log: every offset is found from the line table, whatever the number of lines.
TEST(ConsoleTextTest, OffsetsStayRightOverManyLines) {
  ConsoleLog log;
  ConsoleText text(log);
  std::string all;
  for (int i = 0; i < 5000; ++i) {
    std::string line = "line " + std::to_string(i) + std::string(i % 90, '.');
    log.AppendLine(line);
    if (i % 1000 == 0) text.CharacterCount();  // followed in steps, not at once
    // The log wraps at 80: what it holds is the reference.
  }
  for (size_t i = 0; i < log.LineCount(); ++i) {
    if (i > 0) all += '\n';
    all += std::string(log.Line(i));
  }
  ASSERT_EQ(text.CharacterCount(), all.size());
  for (size_t start : {size_t{0}, size_t{12345}, all.size() - 300})
    EXPECT_EQ(text.Text(start, start + 250), all.substr(start, 250)) << start;
  const size_t line = 3000;
  size_t start = 0;
  for (size_t i = 0; i < line; ++i) start += log.Line(i).size() + 1;
  EXPECT_EQ(text.UnitAt(start + 2, TextUnit::kLineStart),
            (TextSpan{start, start + log.Line(line).size() + 1}));
}

struct UnitCase {
  const char* what;
  size_t offset;
  TextUnit unit;
  TextSpan before, at, after;
};

TEST(ConsoleTextTest, PiecesAroundAnOffset) {
  ConsoleLog log;
  ConsoleText text(log);
  // Offsets: "Blank check OK\n" 0..14, "" 15, "  done" 16..21 (open line).
  log.AppendText("Blank check OK\n\n  done");
  ASSERT_EQ(text.CharacterCount(), 22u);
  const TextUnit kChar = TextUnit::kCharacter, kWordStart = TextUnit::kWordStart,
                 kWordEnd = TextUnit::kWordEnd, kLineStart = TextUnit::kLineStart,
                 kLineEnd = TextUnit::kLineEnd;
  const std::vector<UnitCase> cases = {
      {"first character", 0, kChar, {0, 0}, {0, 1}, {1, 2}},
      {"last character", 21, kChar, {20, 21}, {21, 22}, {22, 22}},
      {"at the end", 22, kChar, {21, 22}, {22, 22}, {22, 22}},
      {"word start in a word", 7, kWordStart, {0, 6}, {6, 12}, {12, 18}},
      {"word start in blanks across lines", 16, kWordStart, {6, 12}, {12, 18}, {18, 22}},
      {"word end in a word", 7, kWordEnd, {0, 5}, {5, 11}, {11, 14}},
      {"word end at the last word", 20, kWordEnd, {11, 14}, {14, 22}, {22, 22}},
      {"line start, first line", 3, kLineStart, {0, 0}, {0, 15}, {15, 16}},
      {"line start, empty line", 15, kLineStart, {0, 15}, {15, 16}, {16, 22}},
      {"line start, open line", 22, kLineStart, {15, 16}, {16, 22}, {22, 22}},
      {"line end, at its line break", 14, kLineEnd, {0, 0}, {0, 14}, {14, 15}},
      {"line end, empty line", 15, kLineEnd, {0, 14}, {14, 15}, {15, 22}},
      {"line end, open line", 18, kLineEnd, {14, 15}, {15, 22}, {22, 22}},
  };
  for (const UnitCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(text.UnitBefore(c.offset, c.unit), c.before);
    EXPECT_EQ(text.UnitAt(c.offset, c.unit), c.at);
    EXPECT_EQ(text.UnitAfter(c.offset, c.unit), c.after);
  }
  EXPECT_EQ(text.Text(6, 12), "check ");
  EXPECT_EQ(text.Text(14, 22), "\n\n  done");
}

TEST(ConsoleTextTest, AnEmptyLogHasNoPieces) {
  ConsoleLog log;
  ConsoleText text(log);
  for (TextUnit unit :
       {TextUnit::kCharacter, TextUnit::kWordStart, TextUnit::kLineStart, TextUnit::kLineEnd}) {
    EXPECT_EQ(text.UnitAt(5, unit), TextSpan{});
    EXPECT_EQ(text.UnitBefore(0, unit), TextSpan{});
    EXPECT_EQ(text.UnitAfter(0, unit), TextSpan{});
  }
}

}  // namespace
}  // namespace vorlax
