// SPDX-License-Identifier: GPL-2.0-or-later
// The tool's arguments that name the device: the family switch and the socket argument. Both
// the device operations and the autodetection put them on their command lines.
#pragma once
#include <string>

namespace vorlax {

class Window;

// The tool's family switch for a family text ("PIC16" -> "-F16"); "" for every text outside
// the table, including "" and "PIC18FxxJxx".
std::string FamilyFlag(const std::string& family_text);

// The family switch for the family combo's current text.
std::string CurrentFamilyFlag(Window& window);

// "--SOCKET " followed by the socket text up to its first space (the whole text when it has
// none): "28 Pin" -> "--SOCKET 28", "ICSP" -> "--SOCKET ICSP", "" -> "--SOCKET ".
std::string SocketArgument(const std::string& socket_text);

}  // namespace vorlax
