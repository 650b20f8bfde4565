// SPDX-License-Identifier: GPL-2.0-or-later
// The program's own messages (a save that failed, a file left alone, a window that was lost):
// one path for all of them, to standard error and, while the window exists, into its console,
// where a user who started the program from a menu sees them.
#pragma once
#include <cstddef>
#include <functional>
#include <string_view>

namespace vorlax {

// Writes "vorlaxgui: " and the line on standard error, and the same line into the message
// console when one is set; before one is set it is held for the first one (the newest
// kHeldMessages lines).
void ProgramMessage(std::string_view line);

// Where messages go besides standard error while the window exists, or none (nullptr). Setting
// one first hands it the lines held since the last one went.
using MessageConsole = std::function<void(std::string_view line)>;
void SetMessageConsole(MessageConsole console);

inline constexpr size_t kHeldMessages = 100;

}  // namespace vorlax
