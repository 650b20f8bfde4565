// SPDX-License-Identifier: GPL-2.0-or-later
// The hand-over of a file read from a device to the configured owner: the chown command line and
// the check of the owner's name.
#pragma once
#include <cstddef>
#include <string>

#include "tool/command_line.h"

namespace vorlax {

// "-h" (a link itself, never what it leads to), "owner:owner" as one argument, then the path.
CommandLine ChownCommand(const std::string& owner, const std::string& path);
// The longest user name the system accepts (its login name limit).
size_t OwnerNameLimit();
// An owner text that is a plausible user name: not empty handled by the caller; no blank or
// control character, not beginning with "-", at most `max_length` characters (by default
// OwnerNameLimit()). `why` says what is wrong.
bool IsPlausibleOwner(const std::string& owner, std::string& why);
bool IsPlausibleOwner(const std::string& owner, std::string& why, size_t max_length);

}  // namespace vorlax
