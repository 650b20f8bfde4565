// SPDX-License-Identifier: GPL-2.0-or-later
// Prints the rows of the action table for the end-to-end tests, one a line: the button's
// accessible name (its label without the "_"), the tool's option and what the parameter string
// takes (words among type, forced-type, source-file, chosen-file, trailing-blank, and steps for
// a row with steps of its own) and the letter Alt presses, separated by tabs and the words by
// blanks. The tests walk these rows instead of listing the buttons again. Given a selection, each
// line has a fifth field: the argument vector the tool receives for the row, by the rule the
// other layers' tests use (tests/support/action_arguments.h), its arguments separated by the
// unit separator (0x1F).
// Usage: action_rows [SOCKET FAMILY_FLAG TYPE FORCED(0|1) SOURCE TARGET]
#include <cctype>
#include <cstdio>
#include <string>

#include "../support/action_arguments.h"
#include "tool/action_table.h"

int main(int argc, char** argv) {
  using namespace vorlax;
  if (argc != 1 && argc != 7) {
    std::fprintf(stderr, "usage: action_rows [SOCKET FAMILY_FLAG TYPE FORCED SOURCE TARGET]\n");
    return 2;
  }
  const bool with_arguments = argc == 7;
  const ActionInputs inputs =
      with_arguments
          ? test_support::Inputs(argv[1], argv[2], argv[3], std::string(argv[4]) == "1", argv[5])
          : ActionInputs();
  const std::string target = with_arguments ? argv[6] : "";
  const struct {
    unsigned flag;
    const char* word;
  } kWords[] = {{kTakesType, "type"},
                {kTakesForcedType, "forced-type"},
                {kTakesSourceFile, "source-file"},
                {kTakesChosenFile, "chosen-file"},
                {kTakesTrailingBlank, "trailing-blank"}};
  for (const ActionRow& row : kActionTable) {
    std::string name;
    char key = 0;
    for (const char* c = row.label; *c; ++c) {
      if (*c != '_') name += *c;
      if (c != row.label && c[-1] == '_') key = static_cast<char>(std::tolower(*c));
    }
    std::string takes;
    for (const auto& word : kWords)
      if (row.takes & word.flag) takes += std::string(takes.empty() ? "" : " ") + word.word;
    if (row.steps) takes += std::string(takes.empty() ? "" : " ") + "steps";
    std::printf("%s\t%s\t%s\t%c", name.c_str(), row.option, takes.c_str(), key);
    if (with_arguments) {
      std::string arguments;
      for (const std::string& argument : test_support::ExpectedActionArguments(row, inputs, target))
        arguments += (arguments.empty() ? "" : "\x1f") + argument;
      std::printf("\t%s", arguments.c_str());
    }
    std::printf("\n");
  }
  return 0;
}
