// SPDX-License-Identifier: GPL-2.0-or-later
// The rule for a text that is kept as a name or value in the program's INI files: it must stay
// on its one line, so that nothing pasted or chosen can start a group or key of its own.
#pragma once
#include <string>
#include <string_view>

namespace vorlax {

// Whether `text` holds no line feed and no carriage return: either ends a line for the INI
// reader, so a name or value with one would start a line of its own. The INI writer refuses
// any other.
bool StartsNoNewLine(std::string_view text);

// A value from outside (a chooser, a drop, the command line) that can be stored in one INI
// line: it starts no new line and holds no zero byte (no file name or argument holds one).
bool FitsOneIniLine(std::string_view text);

// `text` on one line for a message: each line feed, carriage return and zero byte shown as "?".
std::string OnOneLine(std::string_view text);

}  // namespace vorlax
