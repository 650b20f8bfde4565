// The database synchronisation: runs "vorlax --list" and takes every device line after the
// listing's header.
#include "app/app_state.h"
#include "app/dialogs.h"
#include "app/events.h"
#include "app/termination.h"
#include "selection/selection.h"
#include "storage/device_listing.h"
#include "storage/device_sync.h"
#include "tool/process.h"
#include "tool/tool_runner.h"
#include "views/console_view.h"

namespace vorlax {

void SyncDeviceDatabase() {
  // Standard error is not captured: it goes where our own goes.
  ChildHandle child = StartProgram(ToolProgram(), CommandLine("--list"), EffectiveToolDirectory(),
                                   kCaptureOutput);
  if (!child) {
    ShowMessage("Error!", kToolNotFoundText);
    return;
  }
  DeviceList& devices = App().devices;
  devices.clear();
  bool listing_open = false;
  RunningChildScope running(ProcessId(*child));
  while (IsRunning(*child)) {
    PollEvent();
    bool nothing_left = false;
    std::string line = ReadOutputLine(*child, &nothing_left);
    // The output can end between two passes; the "" read then is no line of the listing.
    if (nothing_left) continue;
    AppendLine(line);
    if (line.find("Database") != std::string::npos) {
      // The line after the header (the ruler under it) is taken without being shown.
      line = ReadOutputLine(*child);
      listing_open = true;
    }
    if (!listing_open || !IsDeviceLine(line)) continue;
    devices.push_back(DeviceFromListingLine(line));
  }
}

void OnSyncDbButton() {
  SyncDeviceDatabase();
  RefillAfterSync();
}

}  // namespace vorlax
