// SPDX-License-Identifier: GPL-2.0-or-later
// The detection line's fields, and the pairing of a detection run's output and error lines.
#include "tool_output/detection.h"

#include "storage/device_database.h"
#include "tool_output/device_listing.h"

namespace vorlax {

// Recognises and splits detection lines, and pairs output lines with error lines. DetectionPasses
// queues errors until an output line takes the oldest; OutputEnded empties the queue, and later
// errors go straight to the callback. Errors e1 and e2 followed by output o1 give (o1, e1), then
// ("", e2) at the end.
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
  // Without a further blank, find gives npos; the count is then still larger than what remains, so
  // substr takes the rest of the line.
  return detection_line.substr(start, detection_line.find(' ', start) - start);
}

std::string RevisionText(const std::string& detection_line) {
  const size_t n = detection_line.size();
  return n < 3 ? detection_line : detection_line.substr(n - 3);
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
    // Removed before the callback runs, so each error is passed once.
    waiting_errors_.pop_front();
    pass_("", error_line);
  }
}

}  // namespace vorlax
