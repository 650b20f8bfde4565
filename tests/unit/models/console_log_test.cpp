// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the console log: wrapping and line breaks when text is appended, the scroll
// position, and which lines a redraw shows.
#include "models/console_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace vorlax {
namespace {

std::vector<std::string> Lines(const ConsoleLog& log) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < log.LineCount(); ++i) lines.emplace_back(log.Line(i));
  return lines;
}

struct AppendCase {
  const char* what;
  std::vector<std::string> appends;  // one AppendText call each, on an empty log
  std::vector<std::string> lines;
  int scroll_position;
};

TEST(ConsoleLogTest, AppendTextBuildsLines) {
  const std::string l80(80, 'x');
  const std::string l200 = std::string(80, 'a') + std::string(80, 'b') + std::string(40, 'c');
  const std::vector<AppendCase> cases = {
      {"nothing", {""}, {""}, 0},
      {"three characters stay open", {"abc"}, {"abc"}, 0},
      {"a line break finishes the line", {"abc", "\n"}, {"abc", ""}, 1},
      {"a line break ends an empty line", {"\n"}, {"", ""}, 1},
      {"200 characters wrap twice",
       {l200},
       {std::string(80, 'a'), std::string(80, 'b'), std::string(40, 'c')},
       2},
      {"80 characters then a line break", {l80 + "\n"}, {l80, "", ""}, 2},
      {"exactly 80 characters", {l80}, {l80, ""}, 1},
      {"79 characters then a line break",
       {std::string(79, 'y') + "\n"},
       {std::string(79, 'y'), ""},
       1},
      {"two line breaks between letters", {"a\n\nb"}, {"a", "", "b"}, 2},
      {"control characters are ordinary", {"a\r\tb\x01\x7f\n"}, {"a\r\tb\x01\x7f", ""}, 1},
      {"NUL is ordinary", {std::string("a\0b", 3)}, {std::string("a\0b", 3)}, 0},
      {"bytes that are no UTF-8 are kept", {"\xe4\xa4\xff"}, {"\xe4\xa4\xff"}, 0},
      {"the open line continues across calls", {"ab", "cd", "e\nf"}, {"abcde", "f"}, 1},
      {"wrapping across calls",
       {std::string(50, 'p'), std::string(40, 'q')},
       {std::string(50, 'p') + std::string(30, 'q'), std::string(10, 'q')},
       1},
      {"a line break right after a wrap made by an earlier call", {l80, "\n"}, {l80, "", ""}, 2},
  };
  for (const AppendCase& c : cases) {
    ConsoleLog log;
    for (const std::string& text : c.appends) log.AppendText(text);
    EXPECT_EQ(Lines(log), c.lines) << c.what;
    EXPECT_EQ(log.ScrollPosition(), c.scroll_position) << c.what;
  }
}

// Wrapping counts characters, not bytes, and never cuts one: 80 Cyrillic letters (two bytes
// each), Japanese ones (three) and emoji (four) fill a line as 80 letters of ASCII do.
TEST(ConsoleLogTest, WrappingCountsCharactersOfAnyScript) {
  const struct {
    const char* what;
    std::string character;
  } scripts[] = {
      {"Cyrillic", "\xD0\x96"},
      {"Greek", "\xCE\xA9"},
      {"Japanese", "\xE6\x97\xA5"},
      {"an emoji", "\xF0\x9F\x98\x80"},
  };
  auto times = [](const std::string& c, size_t n) {
    std::string text;
    for (size_t i = 0; i < n; ++i) text += c;
    return text;
  };
  for (const auto& s : scripts) {
    SCOPED_TRACE(s.what);
    {
      ConsoleLog log;
      log.AppendText(times(s.character, 85));
      EXPECT_EQ(Lines(log),
                (std::vector<std::string>{times(s.character, 80), times(s.character, 5)}));
      EXPECT_EQ(ConsoleCharacterCount(log.Line(0)), 80u);
    }
    {
      // The 80th character arrives in two calls, cut between its bytes.
      const std::string text = "x" + times(s.character, 79) + "\n";
      for (size_t cut = text.size() - 1 - s.character.size() + 1; cut < text.size() - 1; ++cut) {
        ConsoleLog cut_log;
        cut_log.AppendText(text.substr(0, cut));
        cut_log.AppendText(text.substr(cut));
        EXPECT_EQ(Lines(cut_log), (std::vector<std::string>{"x" + times(s.character, 79), "", ""}))
            << cut;
      }
    }
  }
  // A stray continuation byte or a cut sequence counts as one character: a line stays within
  // 80 characters of at most four bytes each.
  ConsoleLog log;
  log.AppendText(std::string(100, '\x80') + "\xE6\x97" + "a");
  EXPECT_EQ(log.Line(0), std::string(80, '\x80'));
  EXPECT_EQ(log.Line(1), std::string(20, '\x80') + "\xE6\x97" + "a");
  EXPECT_EQ(ConsoleCharacterCount(log.Line(1)), 22u);
}

TEST(ConsoleLogTest, AppendLineAddsALineBreak) {
  ConsoleLog log;
  log.AppendLine("Searching for vorlax ...");
  log.AppendLine("");
  EXPECT_EQ(Lines(log), (std::vector<std::string>{"Searching for vorlax ...", "", ""}));
  EXPECT_EQ(log.ScrollPosition(), 2);
}

TEST(ConsoleLogTest, AppendingAViewOfItsOwnLineCopiesIt) {
  ConsoleLog log;
  log.AppendText("hello");
  log.AppendText(log.Line(0));
  log.AppendText(log.Line(0));
  EXPECT_EQ(Lines(log), (std::vector<std::string>{"hellohellohellohello"}));
}

TEST(ConsoleLogTest, LinesSurviveManyBlocks) {
  // Far more text than one storage block; every line must read back as it was written.
  ConsoleLog log;
  const size_t count = 40000;
  for (size_t i = 0; i < count; ++i) {
    log.AppendLine(std::to_string(i) + std::string(i % 81, static_cast<char>('a' + i % 26)));
  }
  ASSERT_GE(log.LineCount(), count + 1);
  size_t index = 0;
  for (size_t i = 0; i < count; ++i) {
    std::string expected = std::to_string(i) + std::string(i % 81, static_cast<char>('a' + i % 26));
    while (!expected.empty()) {
      const std::string part = expected.substr(0, 80);
      ASSERT_EQ(log.Line(index), part) << "line " << i;
      ++index;
      expected.erase(0, 80);
      // A line of exactly 80 ends with the wrap, and its line break adds an empty line.
      if (part.size() == 80 && expected.empty()) {
        ASSERT_EQ(log.Line(index), "") << "line " << i;
        ++index;
      }
    }
  }
  EXPECT_EQ(log.Line(index), "");
  EXPECT_EQ(index + 1, log.LineCount());
}

std::string Numbered(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

TEST(ConsoleLogTest, EmptyLogDrawsNothing) {
  ConsoleLog log;
  const ConsoleDrawPlan plan = log.PlanRedraw();
  EXPECT_EQ(plan.row_count, 0u);
  EXPECT_EQ(plan.scroll_max, 1);
  EXPECT_EQ(plan.scroll_position, 0);
  EXPECT_EQ(log.ScrollPosition(), 0);
}

TEST(ConsoleLogTest, FewLinesDrawFromTheTop) {
  ConsoleLog log;
  log.AppendLine("Searching for vorlax ...");
  const ConsoleDrawPlan plan = log.PlanRedraw();
  EXPECT_EQ(plan.first_line, 0u);
  EXPECT_EQ(plan.row_count, 2u);
  EXPECT_EQ(plan.scroll_max, 1);
  EXPECT_EQ(plan.scroll_position, 0);
  EXPECT_EQ(log.ScrollPosition(), 1);  // untouched by the redraw
}

TEST(ConsoleLogTest, TwelveLinesThenAThirteenth) {
  ConsoleLog log;
  log.AppendText(Numbered(11));  // eleven finished lines and the open one
  ASSERT_EQ(log.LineCount(), 12u);
  ASSERT_EQ(log.ScrollPosition(), 11);
  ConsoleDrawPlan plan = log.PlanRedraw();
  EXPECT_EQ(log.ScrollPosition(), 1);
  EXPECT_EQ(plan.first_line, 0u);
  EXPECT_EQ(plan.row_count, 12u);
  EXPECT_EQ(plan.scroll_max, 1);
  EXPECT_EQ(plan.scroll_position, 0);

  // The position runs one ahead of the bar's last view (2 against 0 .. 1): the redraw takes it
  // as the bar clamps it and shows lines 1 to 12 at once.
  log.AppendText("\n");
  ASSERT_EQ(log.LineCount(), 13u);
  ASSERT_EQ(log.ScrollPosition(), 2);
  plan = log.PlanRedraw();
  EXPECT_EQ(log.ScrollPosition(), 1);
  EXPECT_EQ(plan.first_line, 1u);
  EXPECT_EQ(plan.row_count, 12u);
  EXPECT_EQ(plan.scroll_max, 2);
  EXPECT_EQ(plan.scroll_position, 1);
}

TEST(ConsoleLogTest, ScrolledBackViewShowsTwelveLinesFromThePosition) {
  ConsoleLog log;
  log.AppendText(Numbered(29));
  ASSERT_EQ(log.LineCount(), 30u);
  log.SetScrollPosition(5);
  const ConsoleDrawPlan plan = log.PlanRedraw();
  EXPECT_EQ(plan.first_line, 5u);
  EXPECT_EQ(plan.row_count, 12u);  // lines 5 to 16
  EXPECT_EQ(plan.scroll_max, 19);
  EXPECT_EQ(plan.scroll_position, 5);
  EXPECT_EQ(log.Line(plan.first_line), "line 5");
}

// However many lines one call adds, and wherever the position was put, a redraw shows twelve
// lines from a position the bar can hold.
TEST(ConsoleLogTest, RedrawBringsThePositionIntoTheBarsRange) {
  const struct {
    const char* what;
    int position;  // set before the redraw; -2: left as the appends made it (21)
    size_t first_line;
  } cases[] = {
      {"one call past twelve lines", -2, 10},  // 22 lines: the last twelve
      {"below the first line", -1, 0},
      {"the last view", 10, 10},
      {"the open line", 21, 10},
      {"far beyond", 1000, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ConsoleLog log;
    log.AppendLine("Searching for vorlax ...");
    log.AppendText(Numbered(20));
    ASSERT_EQ(log.LineCount(), 22u);
    if (c.position != -2) log.SetScrollPosition(c.position);
    const ConsoleDrawPlan plan = log.PlanRedraw();
    EXPECT_EQ(plan.first_line, c.first_line);
    EXPECT_EQ(plan.row_count, 12u);
    EXPECT_EQ(plan.scroll_max, 11);
    EXPECT_EQ(plan.scroll_position, static_cast<int>(c.first_line));
    EXPECT_EQ(log.ScrollPosition(), static_cast<int>(c.first_line));
  }
}

// Scrolled to its end, a log shows its last twelve lines, and later lines keep it there, as in
// a log that nobody scrolled.
TEST(ConsoleLogTest, ScrollToEndShowsTheLastLinesAsIfNobodyHadScrolled) {
  const struct {
    int lines;     // numbered lines appended to an empty log
    int position;  // where the user had scrolled
  } cases[] = {{0, 0}, {5, 0}, {11, 3}, {29, 0}, {29, 5}, {29, 17}, {29, 18}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    ConsoleLog scrolled;
    ConsoleLog untouched;
    for (ConsoleLog* log : {&scrolled, &untouched}) log->AppendText(Numbered(c.lines));
    scrolled.PlanRedraw();
    untouched.PlanRedraw();
    scrolled.SetScrollPosition(c.position);
    scrolled.ScrollToEnd();
    EXPECT_EQ(scrolled.PlanRedraw().first_line, untouched.PlanRedraw().first_line);
    for (ConsoleLog* log : {&scrolled, &untouched}) log->AppendText("Compare OK\n\n\n");
    const ConsoleDrawPlan plan = scrolled.PlanRedraw();
    EXPECT_EQ(plan.first_line, untouched.PlanRedraw().first_line);
    EXPECT_EQ(plan.first_line + plan.row_count, scrolled.LineCount());
    EXPECT_EQ(scrolled.ScrollPosition(), untouched.ScrollPosition());
  }
}

// The append steps taken one character at a time, as plainly as they can be written.
struct PlainLog {
  std::vector<std::string> lines;
  int scroll_position = 0;
  void Append(const std::string& text) {
    if (lines.empty()) lines.emplace_back();
    for (char c : text) {
      if (c != '\n' && lines.back().size() < 80) lines.back() += c;
      if (c == '\n' || lines.back().size() == 80) {
        lines.emplace_back();
        ++scroll_position;
      }
    }
  }
};

TEST(ConsoleLogTest, RandomAppendsMatchTheCharacterSteps) {
  std::mt19937 random(12345);
  const char alphabet[] = "ab\n\n\r ";
  ConsoleLog log;
  PlainLog plain;
  for (int round = 0; round < 3000; ++round) {
    std::string text(random() % 300, ' ');
    for (char& c : text) c = alphabet[random() % (sizeof alphabet - 1)];
    if (random() % 4 == 0) text = std::string(random() % 200, 'w');
    log.AppendText(text);
    plain.Append(text);
    ASSERT_EQ(log.ScrollPosition(), plain.scroll_position) << "round " << round;
    log.PlanRedraw();
    if (random() % 10 == 0 && log.LineCount() > 12) {
      // What the bar can report: 0 .. N - 12.
      const int position = static_cast<int>(random() % (log.LineCount() - 11));
      log.SetScrollPosition(position);
      plain.scroll_position = position;
      log.PlanRedraw();
    }
    if (plain.lines.size() == 12) plain.scroll_position = 1;
    const int last_view = static_cast<int>(plain.lines.size()) - 12;
    if (last_view > 0) plain.scroll_position = std::min(plain.scroll_position, last_view);
    ASSERT_LE(log.ScrollPosition(), static_cast<int>(log.LineCount()) - 1) << "round " << round;
  }
  EXPECT_EQ(Lines(log), plain.lines);
  EXPECT_EQ(log.ScrollPosition(), plain.scroll_position);
}

}  // namespace
}  // namespace vorlax
