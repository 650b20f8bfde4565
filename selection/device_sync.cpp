// SPDX-License-Identifier: GPL-2.0-or-later
// The database synchronisation: runs "vorlax --list" and takes every device line after the
// listing's header, replacing the device list only with a listing read to its end from a tool
// that ended by itself.
#include "selection/device_sync.h"

#include "base/app_state.h"
#include "base/text.h"
#include "base/window.h"
#include "selection/selection_rules.h"
#include "tool/process.h"
#include "tool/reading_loop.h"
#include "tool/tool_runner.h"
#include "tool_output/device_listing.h"
#include "tool_output/listing_reader.h"

namespace vorlax {

bool SyncDeviceDatabase(Window& window, AppState& state) {
  // Standard error is not captured: it goes where our own goes.
  ToolStart start =
      StartToolOrReport(window, state, CommandLine("--list"), kCaptureOutput, kToolNotFoundText);
  if (!start.child) return false;
  ChildProcess& child = *start.child;
  ListingReader listing;
  ReadingHooks hooks = ToolRunHooks(window);
  hooks.line_limit = kMaxToolLine;  // a longer line is shown cut and is no device
  hooks.output_line = [&listing, &window](std::string_view bytes) {
    const std::string line = OutsideTextToUtf8(bytes);
    if (listing.TakeLine(line)) window.AppendLine(line);
  };
  // A tool that crashed or was killed may have stopped anywhere in its listing.
  const bool cut_short = ReadUntilEnd(child, hooks) == RunEnd::kTerminated || EndSignal(child) != 0;
  std::string kept = KeptDatabaseLine(listing, cut_short);
  if (!kept.empty()) {
    window.AppendLine(kept);
    return false;
  }
  state.devices = listing.Devices();
  window.AppendLine(SyncSummaryLine(state.devices));
  return true;
}

std::string SyncSummaryLine(const DeviceList& devices) {
  auto counted = [](size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
  };
  return "The device database was synchronised: " + counted(devices.size(), "device", "devices") +
         " in " + counted(FamilyItems(devices).size(), "family", "families") + ".";
}

}  // namespace vorlax
