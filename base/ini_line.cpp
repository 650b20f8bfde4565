// SPDX-License-Identifier: GPL-2.0-or-later
// The one-line rule of INI names and values.
#include "base/ini_line.h"

namespace vorlax {

bool StartsNoNewLine(std::string_view text) {
  return text.find_first_of("\n\r") == std::string_view::npos;
}

bool FitsOneIniLine(std::string_view text) {
  return StartsNoNewLine(text) && text.find('\0') == std::string_view::npos;
}

std::string OnOneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line)
    if (c == '\n' || c == '\r' || c == '\0') c = '?';
  return line;
}

}  // namespace vorlax
