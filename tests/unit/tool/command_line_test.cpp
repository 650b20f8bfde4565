// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the argument splitting and of composing command lines from literal, quoted and
// whole pieces.
#include <gtest/gtest.h>

#include "tool/command_line.h"

namespace vorlax {
namespace {

using Args = std::vector<std::string>;

TEST(SplitArgumentsTest, SplittingRules) {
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
    EXPECT_EQ(SplitArguments(c.params), c.expected) << "params: [" << c.params << "]";
  }
}

TEST(CommandLineTest, QuotedPieceIsAlwaysOneArgument) {
  CommandLine line(" --IN ");
  line.AddQuoted("/tmp/a \"quoted\" name.hex");
  EXPECT_EQ(line.Text(), " --IN \"/tmp/a \"quoted\" name.hex\"");
  EXPECT_EQ(line.Arguments(), (Args{"--IN", "/tmp/a \"quoted\" name.hex"}));
}

TEST(CommandLineTest, MatchesSplittingOfItsTextWithoutInnerQuotes) {
  CommandLine line(" --read --SOCKET ");
  line.AddWhole("28").Add(" -F16 --OUT ").AddQuoted("/home/user/my file.hex").Add(" ");
  EXPECT_EQ(line.Arguments(), SplitArguments(line.Text()));
  EXPECT_EQ(line.Arguments(),
            (Args{"--read", "--SOCKET", "28", "-F16", "--OUT", "/home/user/my file.hex"}));
}

TEST(CommandLineTest, WholePieceKeepsItsBlanks) {
  CommandLine line("-a ");
  line.AddWhole("one two").Add(" -b");
  EXPECT_EQ(line.Arguments(), (Args{"-a", "one two", "-b"}));
}

TEST(CommandLineTest, ChownParameters) {
  CommandLine line;
  line.Add("user:user \"").Add("/home/user/read out.hex").Add("\"");
  EXPECT_EQ(line.Arguments(), (Args{"user:user", "/home/user/read out.hex"}));
}

}  // namespace
}  // namespace vorlax
