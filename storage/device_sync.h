// Rebuilding the device list from the tool's own device listing ("--list").
#pragma once

namespace vorlax {

// Replaces the device list by the devices the tool lists, echoing the listing in the console.
void SyncDeviceDatabase();
// The handler of "Sync GUI-DB with vorlax": the sync, then the family and type combos anew.
void OnSyncDbButton();

}  // namespace vorlax
