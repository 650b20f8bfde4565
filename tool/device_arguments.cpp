// SPDX-License-Identifier: GPL-2.0-or-later
// The family switch table and the socket argument.
#include "tool/device_arguments.h"

#include <utility>

#include "base/widget_ids.h"
#include "base/window.h"

namespace vorlax {

// Builds device arguments from display texts: the family by table lookup, the socket by cutting
// its text at a space.
std::string FamilyFlag(const std::string& family_text) {
  static const std::pair<const char*, const char*> kSwitches[] = {
      {"PIC10", "-F10"},   {"PIC12", "-F10"},        {"PIC16", "-F16"},         {"PIC16L", "-F16"},
      {"PIC18", "-F18"},   {"PIC18FxxKxx", "-F18K"}, {"PIC18LFxxKxx", "-F18J"}, {"PIC24", "-F24"},
      {"dsPIC30", "-F30"}, {"dsPIC33", "-F33"},
  };
  for (const auto& [family, flag] : kSwitches) {
    // The whole text must match, case included, so "PIC18FxxKxx" passes over "PIC18" and gives
    // "-F18K".
    if (family_text == family) return flag;
  }
  return "";
}

std::string SocketArgument(const std::string& socket_text) {
  // With no space, find returns npos and substr keeps everything; a leading space leaves nothing
  // after "--SOCKET ".
  return "--SOCKET " + socket_text.substr(0, socket_text.find(' '));
}

std::string CurrentFamilyFlag(Window& window) { return FamilyFlag(window.Text(kFamilyCombo)); }

}  // namespace vorlax
