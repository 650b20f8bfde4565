// SPDX-License-Identifier: GPL-2.0-or-later
// The display-free rules of autodetection: the question put to the user, the family and type a
// detected name selects, and the detection command.
#pragma once
#include <string>
#include <vector>

#include "tool/command_line.h"

namespace vorlax {

// The text of the "PIC Typ" question.
std::string DetectionQuestion(const std::string& name, const std::string& revision);

// The family a detected name selects, leading and trailing blanks of the name ignored: the
// family that the database synchronisation gives a listing line of that name.
std::string AutodetectFamily(const std::string& name);

// The type a detected name selects among `types` (the type box's items): the name without
// leading and trailing blanks when `types` holds it, else that name without a final "A".
std::string AutodetectTypeText(const std::string& name, const std::vector<std::string>& types);

// " --auto " + SocketArgument(socket_text) + " " + family_flag. An empty switch leaves the
// trailing blank; no socket leaves "--SOCKET " followed by that blank.
CommandLine AutodetectCommand(const std::string& socket_text, const std::string& family_flag);

}  // namespace vorlax
