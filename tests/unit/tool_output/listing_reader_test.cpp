// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the synchronisation's line rules and of when a listing may replace the device list.
#include "tool_output/listing_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace vorlax {
namespace {

using Lines = std::vector<std::string>;

// Each case feeds a whole output through a reader and checks three results that can differ: the
// lines TakeLine lets through, the devices gathered, and the reason for keeping the old list. A
// device line before the header is shown yet not gathered. The line right after the header is
// hidden whatever it holds, though a device there still counts.
TEST(ListingReaderTest, ListingsAgainstShownLinesDevicesAndVerdict) {
  const struct {
    const char* name;
    const char* output;
    // Goes to KeptDatabaseLine and not to the reader: the case cut off by a signal still gathers
    // PIC12F675, and only the verdict refuses the list.
    bool cut_short;
    Lines shown;
    Lines devices;
    const char* kept;  // "" when the listing replaces the list
  } cases[] = {
      {"complete listing",
       "Database listing\n-----\nPIC12F675   8\nPIC16F628A   18\n",
       false,
       {"Database listing", "PIC12F675   8", "PIC16F628A   18"},
       {"PIC12F675", "PIC16F628A"},
       ""},
      {"an error instead of the listing",
       "Error: no Brenner8 found\n",
       false,
       {"Error: no Brenner8 found"},
       {},
       "The device database was kept: vorlax printed no \"Database\" listing."},
      {"device lines but no header",
       "PIC16F628A   18\n",
       false,
       {"PIC16F628A   18"},
       {},
       "The device database was kept: vorlax printed no \"Database\" listing."},
      {"header without devices",
       "Database listing\n----\nend\n",
       false,
       {"Database listing", "end"},
       {},
       "The device database was kept: the listing named no device."},
      {"cut off by a signal",
       "Database listing\n----\nPIC12F675   8\n",
       true,
       {"Database listing", "PIC12F675   8"},
       {"PIC12F675"},
       "The device database was kept: the listing was cut short."},
      {"device right after the header",
       "Database\nPIC12F675   8\n",
       false,
       {"Database"},
       {"PIC12F675"},
       ""},
      {"line in place of a header is not a header",
       "Database a\nDatabase b\nPIC12F675  8\n",
       false,
       {"Database a", "PIC12F675  8"},
       {"PIC12F675"},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new reader for each case, since a header or device seen earlier affects the results of
    // later lines.
    ListingReader reader;
    Lines shown;
    std::istringstream lines(c.output);
    // getline drops the line feed and yields no empty line after the last one, so the expected
    // lines hold none.
    for (std::string line; std::getline(lines, line);)
      if (reader.TakeLine(line)) shown.push_back(line);
    Lines devices;
    for (const DeviceEntry& entry : reader.Devices()) devices.push_back(entry.name);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(devices, c.devices);
    EXPECT_EQ(KeptDatabaseLine(reader, c.cut_short), c.kept);
  }
}

}  // namespace
}  // namespace vorlax
