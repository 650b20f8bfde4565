// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target of the reading of "vorlax --list", as the database synchronisation reads
// it: any output, split into lines and cut at the tool line's bound, gives devices that are
// each a device line's name, pins and family, only after a "Database" header, and never more
// than there were lines; the verdict on keeping the old list follows from what was read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "storage/device_database.h"
#include "tool/line_splitter.h"
#include "tool_output/device_listing.h"
#include "tool_output/listing_reader.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "listing_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view output(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  vorlax::LineSplitter splitter(vorlax::kMaxToolLine);
  const auto take = [&lines](std::string_view line) { lines.emplace_back(line); };
  splitter.Take(output, take);
  splitter.Finish(take);

  vorlax::ListingReader listing;
  std::vector<std::string> device_lines;
  bool header_seen = false;
  for (const std::string& line : lines) {
    const bool was_open = listing.HeaderSeen();
    const size_t before = listing.Devices().size();
    listing.TakeLine(line);
    if (listing.Devices().size() > before + 1) Fail("one line gave two devices");
    if (listing.Devices().size() == before + 1) {
      if (!was_open) Fail("a device before the listing's header");
      if (!vorlax::IsDeviceLine(line)) Fail("a device from a line that is none");
      device_lines.push_back(line);
    }
    header_seen = header_seen || line.find("Database") != std::string::npos;
  }
  if (listing.HeaderSeen() != header_seen) Fail("the header seen differs from the lines");
  for (size_t i = 0; i < device_lines.size(); ++i) {
    const vorlax::DeviceEntry& device = listing.Devices()[i];
    if (device != vorlax::DeviceFromListingLine(device_lines[i])) Fail("a device differs");
    if (device.name.empty() || device.name.size() > vorlax::kMaxDeviceName)
      Fail("a device name is empty or beyond the database's bound");
    if (device.name.find(' ') != std::string::npos) Fail("a device name holds a blank");
    if (device.family != vorlax::ListingFamily(device_lines[i])) Fail("a family differs");
  }
  const bool kept = !vorlax::KeptDatabaseLine(listing, false).empty();
  if (kept != (!header_seen || listing.Devices().empty()))
    Fail("the old list is kept, or replaced, against what was read");
  if (vorlax::KeptDatabaseLine(listing, true).empty()) Fail("a cut-short listing replaced it");
  return 0;
}
