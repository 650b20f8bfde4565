// SPDX-License-Identifier: GPL-2.0-or-later
// Prints the rows of the action table for the end-to-end tests, one a line: the button's
// accessible name (its label without the "_"), the tool's option and what the parameter string
// takes (words among type, forced-type, source-file, chosen-file, trailing-blank, and steps for
// a row with steps of its own) and the letter Alt presses, separated by tabs and the words by
// blanks. The tests walk these
// rows instead of listing the buttons again.
// Usage: action_rows
#include <cctype>
#include <cstdio>
#include <string>

#include "tool/action_table.h"

int main() {
  using namespace vorlax;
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
    std::printf("%s\t%s\t%s\t%c\n", name.c_str(), row.option, takes.c_str(), key);
  }
  return 0;
}
