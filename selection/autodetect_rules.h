// SPDX-License-Identifier: GPL-2.0-or-later
// The display-free rules of autodetection: reading the tool's detection line, the question
// put to the user, the family and type a detected name selects, and the detection command.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tool/command_line.h"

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

// The text of the "PIC Typ" question.
std::string DetectionQuestion(const std::string& name, const std::string& revision);

// The family a detected name selects, leading and trailing blanks of the name ignored: the
// family that the database synchronisation gives a listing line of that name.
std::string AutodetectFamily(const std::string& name);

// The type a detected name selects among `types` (the type box's items): the name without
// leading and trailing blanks when `types` holds it, else that name without a final "A".
std::string AutodetectTypeText(const std::string& name, const std::vector<std::string>& types);

// " --auto " + SocketArgument(socket_text) + " " + family_flag. An empty switch leaves the
// trailing blank; no socket leaves "--SOCKET " followed by that blank.
CommandLine AutodetectCommand(const std::string& socket_text, const std::string& family_flag);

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
