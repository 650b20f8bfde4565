// SPDX-License-Identifier: GPL-2.0-or-later
// The parameter strings of the device operations, built from their rows in the action table and
// what the window holds when a button is pressed.
#pragma once
#include <string>

#include "tool/action_table.h"
#include "tool/command_line.h"

namespace vorlax {

struct ActionInputs {
  std::string socket_text;  // text of the socket combo
  std::string family_flag;  // the family switch, "" when none
  std::string type_text;    // text of the type combo
  bool force_type = false;  // "Force PIC-Type from above..."
  std::string source_file;  // the source file entry's path (the system's bytes)
};

// Whether the action hands the source file to the tool.
constexpr bool UsesSourceFile(const ActionRow& row) { return row.takes & kTakesSourceFile; }
// "--PIC " and the type when forced, else "".
std::string ForcedTypeArgument(const ActionInputs& inputs);
// The parameter string of an action; `read_target` is the path a device is read into.
CommandLine ActionCommand(const ActionRow& row, const ActionInputs& inputs,
                          const std::string& read_target = "");

}  // namespace vorlax
