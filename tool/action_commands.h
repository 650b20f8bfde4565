// SPDX-License-Identifier: GPL-2.0-or-later
// The parameter strings of the eight device operations and of the owner hand-over, built from
// what the window holds when a button is pressed.
#pragma once
#include <string>

#include "tool/command_line.h"

namespace vorlax {

struct ActionInputs {
  std::string socket_text;  // text of the socket combo
  std::string family_flag;  // the family switch, "" when none
  std::string type_text;    // text of the type combo
  bool force_type = false;  // "Force PIC-Type from above..."
  std::string source_file;  // the source file entry's path (the system's bytes)
};

enum class Action { kWrite, kRead, kCompare, kBlank, kErase, kReanimate, kRemoveCp, kRun };

// Whether the action hands the source file to the tool.
bool UsesSourceFile(Action action);
// "--PIC " and the type when forced, else "".
std::string ForcedTypeArgument(const ActionInputs& inputs);
// The parameter string of an action; `read_target` is the path a device is read into.
CommandLine ActionCommand(Action action, const ActionInputs& inputs,
                          const std::string& read_target = "");

// The owner hand-over: "-h" (a link itself, never what it leads to), "owner:owner" as one
// argument, then the path.
CommandLine ChownCommand(const std::string& owner, const std::string& path);
// The longest user name the system accepts (its login name limit).
size_t OwnerNameLimit();
// An owner text that is a plausible user name: not empty handled by the caller; no blank or
// control character, not beginning with "-", at most `max_length` characters (by default
// OwnerNameLimit()). `why` says what is wrong.
bool IsPlausibleOwner(const std::string& owner, std::string& why);
bool IsPlausibleOwner(const std::string& owner, std::string& why, size_t max_length);

}  // namespace vorlax
