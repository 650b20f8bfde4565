// The database synchronisation: runs "vorlax --list" and takes every device line after the
// listing's header, replacing the device list only with a listing read to its end.
#include "app/app_state.h"
#include "app/dialogs.h"
#include "selection/selection.h"
#include "storage/device_sync.h"
#include "storage/device_sync_rules.h"
#include "tool/process.h"
#include "tool/reading_loop.h"
#include "tool/tool_runner.h"
#include "views/console_view.h"

namespace vorlax {

bool SyncDeviceDatabase() {
  // Standard error is not captured: it goes where our own goes.
  StartFailure failure;
  ChildHandle child = StartProgram(ToolProgram(), CommandLine("--list"), EffectiveToolDirectory(),
                                   kCaptureOutput, &failure);
  if (!child && failure.not_found) {
    ShowMessage("Error!", kToolNotFoundText);
    return false;
  }
  if (!child) {
    AppendLine(CannotStartLine(failure));
    return false;
  }
  ListingReader listing;
  ReadingHooks hooks = ToolRunHooks(true);
  hooks.output_line = [&listing](std::string_view line) {
    if (listing.TakeLine(line)) AppendLine(line);
  };
  const bool cut_short = ReadUntilEnd(*child, hooks) == RunEnd::kTerminated;
  std::string kept = KeptDatabaseLine(listing, cut_short);
  if (!kept.empty()) {
    AppendLine(kept);
    return false;
  }
  App().devices = listing.Devices();
  return true;
}

void OnSyncDbButton() {
  // A kept database keeps the selection too.
  if (SyncDeviceDatabase()) RefillAfterSync();
}

}  // namespace vorlax
