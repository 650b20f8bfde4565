// SPDX-License-Identifier: GPL-2.0-or-later
// Autodetection's text rules: the question, and the family and type taken over from a detected
// name.
#include "selection/autodetect_rules.h"

#include <algorithm>

#include "tool/device_arguments.h"
#include "tool_output/device_listing.h"

namespace vorlax {
namespace {

std::string TrimBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string DetectionQuestion(const std::string& name, const std::string& revision) {
  return "Detected PIC is:\n   " + name + "  Revision: " + revision +
         "\n\nWould you like To set this Type?";
}

std::string AutodetectFamily(const std::string& name) {
  // The synchronisation's own rules, so that a detected device selects the family the
  // database files it under.
  return ListingFamily(TrimBlanks(name));
}

std::string AutodetectTypeText(const std::string& name, const std::vector<std::string>& types) {
  std::string trimmed = TrimBlanks(name);
  // PIC16F628 and PIC16F628A are two devices: the name itself wins when it is listed.
  if (std::find(types.begin(), types.end(), trimmed) != types.end()) return trimmed;
  if (!trimmed.empty() && trimmed.back() == 'A') trimmed.pop_back();
  return trimmed;
}

CommandLine AutodetectCommand(const std::string& socket_text, const std::string& family_flag) {
  CommandLine command(" --auto ");
  command.Add(SocketArgument(socket_text)).Add(" ").Add(family_flag);
  return command;
}

}  // namespace vorlax
