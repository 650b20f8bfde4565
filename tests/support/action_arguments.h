// SPDX-License-Identifier: GPL-2.0-or-later
// The argument vector the tool receives for a row of the action table, by the rules every row
// follows (what the row takes, in its order), for the tests that walk the table at each layer.
#pragma once
#include <string>
#include <vector>

#include "tool/action_commands.h"
#include "tool/action_table.h"

namespace test_support {

// What the window's selection hands an action.
inline vorlax::ActionInputs Inputs(const std::string& socket, const std::string& flag,
                                   const std::string& type, bool force, const std::string& source) {
  vorlax::ActionInputs inputs;
  inputs.socket_text = socket;
  inputs.family_flag = flag;
  inputs.type_text = type;
  inputs.force_type = force;
  inputs.source_file = source;
  return inputs;
}

inline std::vector<std::string> ExpectedActionArguments(const vorlax::ActionRow& row,
                                                        const vorlax::ActionInputs& inputs,
                                                        const std::string& read_target) {
  using namespace vorlax;
  std::vector<std::string> args = {row.option, "--SOCKET"};
  const std::string socket = inputs.socket_text.substr(0, inputs.socket_text.find(' '));
  if (!socket.empty()) args.push_back(socket);
  if (!inputs.family_flag.empty()) args.push_back(inputs.family_flag);
  const bool type =
      (row.takes & kTakesType) || ((row.takes & kTakesForcedType) && inputs.force_type);
  if (type) args.push_back("--PIC");
  if (type && !inputs.type_text.empty()) args.push_back(inputs.type_text);
  if (row.takes & kTakesSourceFile) args.insert(args.end(), {"--IN", inputs.source_file});
  if (row.takes & kTakesChosenFile) args.insert(args.end(), {"--OUT", read_target});
  return args;
}

// The same, one argument a line, each ended by a line feed (as a stand-in tool logs them).
inline std::string ExpectedActionArgumentLines(const vorlax::ActionRow& row,
                                               const vorlax::ActionInputs& inputs,
                                               const std::string& read_target) {
  std::string lines;
  for (const std::string& arg : ExpectedActionArguments(row, inputs, read_target))
    lines += arg + "\n";
  return lines;
}

}  // namespace test_support
