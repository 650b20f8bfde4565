// SPDX-License-Identifier: GPL-2.0-or-later
// What the tool prints when it detects the device in the socket: the output line that reports
// a device, the name and revision in it, and how output and error lines are paired in passes.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace vorlax {

// Output lines holding this text report a detected device.
constexpr const char kDetectedMarker[] = "detected Type:";
// Error lines holding this text report that no known device answered.
constexpr const char kUnknownMarker[] = "unknown";

// Whether an output line reports a device: it holds kDetectedMarker, it was not cut at
// kMaxToolLine, and its reported name is no longer than the database's bound on device names.
bool ReportsDevice(const std::string& output_line);

// The third field of the detection line, fields being separated by every single blank (two
// blanks in a row make an empty field); "" when the line has fewer than three fields.
std::string ReportedName(const std::string& detection_line);

// The revision: the last three characters of the line, the whole line when it is shorter.
std::string RevisionText(const std::string& detection_line);

// The passes of a detection run: each output line is taken together with the oldest error line
// that came before it and was not yet taken ("" when none), as a pass that waits for an output
// line and then looks once at the errors. Once the output has ended, every error line left is
// a pass of its own with an empty output line.
class DetectionPasses {
 public:
  using Pass = std::function<void(const std::string& output_line, const std::string& error_line)>;
  explicit DetectionPasses(Pass pass) : pass_(std::move(pass)) {}

  void OutputLine(std::string_view line);
  void ErrorLine(std::string_view line);
  // The output has ended: passes for the error lines left, then for every one that follows.
  void OutputEnded();

 private:
  Pass pass_;
  std::deque<std::string> waiting_errors_;
  bool output_ended_ = false;
};

}  // namespace vorlax
