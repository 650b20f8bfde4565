// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target of autodetection's reading of what the tool prints: the input is an output
// line and an error line (split at the first zero byte), and a list of type names (the rest,
// one a line). Any line is read without fault; a reported name is bounded and a field of the
// line; the family and type a name selects are those its blanks-trimmed form gives; and the
// passes of a detection run take every output and error line once, in order.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "selection/autodetect_rules.h"
#include "storage/device_database.h"
#include "tool_output/detection.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "detection_fuzz: %s\n", what);
  std::abort();
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t feed; (feed = text.find('\n', start)) != std::string_view::npos; start = feed + 1)
    lines.emplace_back(text.substr(start, feed - start));
  lines.emplace_back(text.substr(start));
  return lines;
}

// Without the blanks (spaces; a tab is no blank) around it.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t zero = input.find('\0');
  const std::string text = input.substr(0, zero);
  const std::vector<std::string> output = Lines(text);
  const std::vector<std::string> errors =
      zero == std::string::npos ? std::vector<std::string>() : Lines(input.substr(zero + 1));
  const std::string& line = output.front();

  const std::string name = vorlax::ReportedName(line);
  if (vorlax::ReportsDevice(line)) {
    if (line.find(vorlax::kDetectedMarker) == std::string::npos) Fail("a device without marker");
    if (name.size() > vorlax::kMaxDeviceName) Fail("a reported name beyond the bound");
  }
  if (!name.empty() && line.find(name) == std::string::npos) Fail("a name not in the line");
  const std::string revision = vorlax::RevisionText(line);
  if (revision != (line.size() < 3 ? line : line.substr(line.size() - 3)))
    Fail("the revision is not the line's last three characters");
  vorlax::DetectionQuestion(name, revision);
  if (vorlax::AutodetectFamily(name) != vorlax::AutodetectFamily(Trimmed(name)))
    Fail("the blanks around a name change its family");
  const std::string type = vorlax::AutodetectTypeText(name, errors);
  if (type != vorlax::AutodetectTypeText(Trimmed(name), errors))
    Fail("the blanks around a name change its type");
  vorlax::AutodetectCommand(line, name);

  // The passes: output lines in order, each error line once, in order.
  std::vector<std::string> outputs_seen, errors_seen;
  vorlax::DetectionPasses passes([&](const std::string& out, const std::string& error) {
    outputs_seen.push_back(out);
    if (!error.empty()) errors_seen.push_back(error);
  });
  size_t next_error = 0;
  for (size_t i = 0; i < output.size(); ++i) {
    // Interleaved as the input's bytes say: an error line before every other output line.
    if (next_error < errors.size() && (line.size() + i) % 2 == 0)
      passes.ErrorLine(errors[next_error++]);
    passes.OutputLine(output[i]);
  }
  while (next_error < errors.size()) passes.ErrorLine(errors[next_error++]);
  passes.OutputEnded();
  std::vector<std::string> errors_given;
  for (const std::string& error : errors)
    if (!error.empty()) errors_given.push_back(error);
  if (errors_seen != errors_given) Fail("an error line was lost, repeated or reordered");
  std::vector<std::string> outputs_given;
  for (const std::string& out : outputs_seen)
    if (!out.empty()) outputs_given.push_back(out);
  std::vector<std::string> outputs_expected;
  for (const std::string& out : output)
    if (!out.empty()) outputs_expected.push_back(out);
  if (outputs_given != outputs_expected) Fail("an output line was lost, repeated or reordered");
  return 0;
}
