// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the argument splitting and of composing command lines from literal, quoted and
// whole pieces.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>

#include "tool/command_line.h"

namespace vorlax {
namespace {

using Args = std::vector<std::string>;

// A parameter string given as one literal piece splits by the program's rules.
TEST(CommandLineTest, SplittingRules) {
  // Blanks are spaces, tabs and line feeds, and a run of them separates arguments without making
  // empty ones. Only a pair of quotes can give an empty argument: four quotes in a row open and
  // close twice, so they yield two.
  const struct {
    std::string params;
    Args expected;
  } cases[] = {
      {"", {}},
      {"   \t\n ", {}},
      {" --write --SOCKET 28 -F16  --IN \"/home/user/my file.hex\"",
       {"--write", "--SOCKET", "28", "-F16", "--IN", "/home/user/my file.hex"}},
      {" --erase --SOCKET 28 -F16 ", {"--erase", "--SOCKET", "28", "-F16"}},
      {" --erase --SOCKET ICSP -F18 ", {"--erase", "--SOCKET", "ICSP", "-F18"}},
      {"--IN \"\"", {"--IN", ""}},
      {"a\tb\nc", {"a", "b", "c"}},
      {"\"tab\tand  blanks\"", {"tab\tand  blanks"}},
      {"\"runs to the end", {"runs to the end"}},
      {"a\"b c\"", {"a\"b", "c\""}},  // a quote inside an argument is ordinary
      {"\"ab\"cd", {"ab", "cd"}},     // a new argument starts after the closing quote
      {"\"ab\"\"cd\"", {"ab", "cd"}},
      {"\"\"\"\"", {"", ""}},
      {"x \\\"y\\\"", {"x", "\\\"y\\\""}},  // no escape character
      {"-hold -e ./vorlax -k ", {"-hold", "-e", "./vorlax", "-k"}},
  };
  for (const auto& c : cases) {
    // The constructor takes the text as a literal piece, so quotes in it still group. The brackets
    // in the message make leading and trailing blanks visible.
    EXPECT_EQ(CommandLine(c.params).Arguments(), c.expected) << "params: [" << c.params << "]";
  }
}

TEST(CommandLineTest, QuotedPieceIsAlwaysOneArgument) {
  CommandLine line(" --IN ");
  line.AddQuoted("/tmp/a \"quoted\" name.hex");
  EXPECT_EQ(line.Text(), " --IN \"/tmp/a \"quoted\" name.hex\"");
  // The arguments must come from the pieces, not from the text, which does not escape inner
  // quotes. Splitting the text again would give "/tmp/a ", then quoted" and name.hex" as three
  // arguments.
  EXPECT_EQ(line.Arguments(), (Args{"--IN", "/tmp/a \"quoted\" name.hex"}));
}

TEST(CommandLineTest, MatchesSplittingOfItsTextWithoutInnerQuotes) {
  CommandLine line(" --read --SOCKET ");
  line.AddWhole("28").Add(" -F16 --OUT ").AddQuoted("/home/user/my file.hex").Add(" ");
  // This holds only because no added piece contains a quote and the whole piece has no blank; the
  // test above shows a text that would split differently.
  EXPECT_EQ(line.Arguments(), CommandLine(line.Text()).Arguments());
  EXPECT_EQ(line.Arguments(),
            (Args{"--read", "--SOCKET", "28", "-F16", "--OUT", "/home/user/my file.hex"}));
}

TEST(CommandLineTest, WholePieceKeepsItsBlanks) {
  CommandLine line("-a ");
  // As a literal piece, "one two" would become two arguments.
  line.AddWhole("one two").Add(" -b");
  EXPECT_EQ(line.Arguments(), (Args{"-a", "one two", "-b"}));
}

TEST(CommandLineTest, ChownParameters) {
  CommandLine line;
  // A quote opened in one literal piece is closed in a later one, so the splitting state has to
  // carry over from piece to piece; otherwise the path would break at its blank.
  line.Add("user:user \"").Add("/home/user/read out.hex").Add("\"");
  EXPECT_EQ(line.Arguments(), (Args{"user:user", "/home/user/read out.hex"}));
}

TEST(ShellQuotedTest, OnlyWhatAShellWouldTakeSpeciallyIsQuoted) {
  // Inside single quotes a shell has no escape, so an apostrophe closes the quotes, follows as \'
  // and reopens them. An empty argument needs '' or it would vanish from the line.
  const struct {
    std::string argument;
    std::string quoted;
  } cases[] = {
      {"--write", "--write"},
      {"./vorlax", "./vorlax"},
      {"/opt/x_y/file-1.hex", "/opt/x_y/file-1.hex"},
      {"user:group,a=b@c%d+e", "user:group,a=b@c%d+e"},
      {"", "''"},
      {"my file.hex", "'my file.hex'"},
      {"it's", "'it'\\''s'"},
      {"'", "''\\'''"},
      {"$HOME", "'$HOME'"},
      {"a\"b", "'a\"b'"},
      {"~user", "'~user'"},
      {"*.hex", "'*.hex'"},
      {"a;b|c&d", "'a;b|c&d'"},
      {"back\\slash", "'back\\slash'"},
      {"line\nbreak", "'line\nbreak'"},
      {"tab\there", "'tab\there'"},
      {"Gr\xF6\xDF"
       "e",
       "'Gr\xF6\xDF"
       "e'"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShellQuoted(c.argument), c.quoted) << c.argument;
}

// The line a POSIX shell reads gives the program and its arguments back, each unchanged.
TEST(ShellLineTest, AShellSplitsTheLineIntoTheSameArguments) {
  // mkdtemp writes the final name over the X's, so this has to be a writable array.
  char pattern[] = "/tmp/vorlax-shell-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  // A program whose name needs quoting, printing each argument between brackets.
  const std::string program = dir + "/it's a tool";
  {
    // The inner scope closes the stream, so the script is complete and no longer open for writing
    // when the shell starts it.
    std::ofstream script(program);
    script << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done\n";
  }
  ASSERT_EQ(chmod(program.c_str(), 0755), 0);
  CommandLine params(" --write --SOCKET 18 -F16  --IN ");
  params.AddQuoted("/tmp/my 'odd' \"file\"; $(x) `y` \\z *.hex\nnext")
      .Add(" --TYPE ")
      .AddQuoted("");
  const std::string line = params.ShellLine(program);
  std::string shown;
  {
    // pclose waits for the shell to end, so the script is not removed while it may still run.
    std::unique_ptr<FILE, int (*)(FILE*)> shell(popen(line.c_str(), "r"), pclose);
    ASSERT_NE(shell, nullptr);
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, shell.get())) > 0) shown.append(buffer, n);
  }
  std::string expected;
  for (const std::string& argument : params.Arguments()) expected += "[" + argument + "]";
  // Five arguments up to --IN, then the path, --TYPE and the empty one, which shows as [].
  EXPECT_EQ(params.Arguments().size(), 8u);
  EXPECT_EQ(shown, expected) << line;
  // rmdir removes only an empty directory, so the script goes first.
  unlink(program.c_str());
  rmdir(dir.c_str());
}

}  // namespace
}  // namespace vorlax
