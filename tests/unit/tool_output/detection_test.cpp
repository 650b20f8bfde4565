// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the reading of what the tool prints for a detection: the fields of the detection
// line, which lines report a device, and the passes over output and error lines.
#include "tool_output/detection.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "storage/device_database.h"
#include "tool_output/device_listing.h"

namespace vorlax {
namespace {

TEST(DetectionLineTest, ReportedNameAndRevision) {
  const struct {
    const char* line;
    const char* name;
    const char* revision;
  } cases[] = {
      {"PIC detected Type: PIC16F628A Revision: 0x07", "Type:", "x07"},
      {"detected Type: PIC16F628A rev 001", "PIC16F628A", "001"},
      {"detected Type:  PIC16F628A", "", "28A"},  // two blanks make an empty third field
      {"detected Type:", "", "pe:"},
      {"a b c", "c", "b c"},
      {"a b", "", "a b"},
      {"ab", "", "ab"},
      {"", "", ""},
      {"  x", "x", "  x"},
      {"a\tb c d", "d", "c d"},  // only blanks separate fields
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReportedName(c.line), c.name) << c.line;
    EXPECT_EQ(RevisionText(c.line), c.revision) << c.line;
  }
}

// A name beyond the database's bound, or a line cut at the line bound, reports no device.
TEST(DetectionLineTest, OnlyBoundedNamesOnWholeLinesReportADevice) {
  const std::string longest(kMaxDeviceName, 'N');
  const struct {
    std::string line;
    bool device;
  } cases[] = {
      {"detected Type: PIC16F628A Revision: 09", true},
      {"detected Type:  Revision: 09", true},  // an empty name is asked about, as before
      {"detected Type: " + longest + " Revision: 09", true},
      {"detected Type: " + longest + "N Revision: 09", false},
      {"detected Type: PIC16F628A" + std::string(kMaxToolLine - 25, 'x') + " [...]", false},
      {"Brenner8 ready", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReportsDevice(c.line), c.device) << c.line.substr(0, 40) << " ...";
}

using Pass = std::pair<std::string, std::string>;

// Each output line takes the oldest waiting error line; after the end of the output every
// error line is a pass of its own.
TEST(DetectionPassesTest, OutputLinesTakeTheOldestWaitingErrorLine) {
  std::vector<Pass> passes;
  DetectionPasses detection(
      [&](const std::string& out, const std::string& err) { passes.emplace_back(out, err); });
  detection.ErrorLine("e1");
  detection.ErrorLine("");
  detection.ErrorLine("e3");
  detection.OutputLine("o1");
  detection.OutputLine("o2");
  detection.OutputEnded();
  detection.ErrorLine("e4");
  EXPECT_EQ(passes, (std::vector<Pass>{{"o1", "e1"}, {"o2", ""}, {"", "e3"}, {"", "e4"}}));
}

}  // namespace
}  // namespace vorlax
