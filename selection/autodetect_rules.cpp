// SPDX-License-Identifier: GPL-2.0-or-later
// Autodetection's text rules: the detection line's fields, the question, and the family and
// type taken over from a detected name.
#include "selection/autodetect_rules.h"

#include <algorithm>

#include "storage/device_database.h"
#include "storage/device_listing.h"
#include "tool/device_arguments.h"

namespace vorlax {
namespace {

std::string TrimBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

bool ReportsDevice(const std::string& output_line) {
  return output_line.find(kDetectedMarker) != std::string::npos && !IsCutLine(output_line) &&
         ReportedName(output_line).size() <= kMaxDeviceName;
}

std::string ReportedName(const std::string& detection_line) {
  size_t start = 0;
  for (int field = 1; field < 3; ++field) {
    const size_t blank = detection_line.find(' ', start);
    if (blank == std::string::npos) return "";
    start = blank + 1;
  }
  return detection_line.substr(start, detection_line.find(' ', start) - start);
}

std::string RevisionText(const std::string& detection_line) {
  const size_t n = detection_line.size();
  return n < 3 ? detection_line : detection_line.substr(n - 3);
}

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

void DetectionPasses::OutputLine(std::string_view line) {
  std::string error_line;
  if (!waiting_errors_.empty()) {
    error_line = std::move(waiting_errors_.front());
    waiting_errors_.pop_front();
  }
  pass_(std::string(line), error_line);
}

void DetectionPasses::ErrorLine(std::string_view line) {
  if (output_ended_) {
    pass_("", std::string(line));
    return;
  }
  waiting_errors_.emplace_back(line);
}

void DetectionPasses::OutputEnded() {
  output_ended_ = true;
  while (!waiting_errors_.empty()) {
    std::string error_line = std::move(waiting_errors_.front());
    waiting_errors_.pop_front();
    pass_("", error_line);
  }
}

}  // namespace vorlax
