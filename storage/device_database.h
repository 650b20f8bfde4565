// SPDX-License-Identifier: GPL-2.0-or-later
// Loading and saving of the device database (picDB.ini): one group per family, one key per
// device whose value is the pin count.
#pragma once
#include <sys/stat.h>

#include <cstddef>
#include <string>

#include "base/device_entry.h"
#include "storage/ini_file.h"

namespace vorlax {

// Appends every key of every group whose name begins with "PIC" or "dsP" (case matters), in
// file order. A missing or unreadable file adds nothing. Keys longer than kMaxDeviceName bytes
// are no device names and are left out.
constexpr size_t kMaxDeviceName = 255;
// Returns false when the file was larger than the INI read bound and only its first part was
// loaded: such a file must not be replaced by that part.
// Names are the program's UTF-8 text; `encoding` gets the file's.
bool LoadDeviceDatabase(DeviceList& list, const std::string& path = "picDB.ini",
                        IniEncoding* encoding = nullptr);

// Replaces the file by the list: a group is selected whenever the family changes from one
// entry to the next, so entries of a family that recurs land in its first group. The file is
// written in `encoding` (that of the file loaded at start), in UTF-8 where a name needs it.
// False when the file could not be written; `error` then says why.
bool SaveDeviceDatabase(const DeviceList& list, const std::string& path = "picDB.ini",
                        std::string* error = nullptr, IniEncoding encoding = IniEncoding::kLatin9);

// The device database as it was loaded: the list, whether only its first part was read, and
// which file it was. At exit it tells whether the list needs writing at all.
struct LoadedDatabase {
  DeviceList devices;
  bool in_part = false;
  bool existed = false;
  IniEncoding encoding = IniEncoding::kLatin9;
  struct stat identity {};
};
// LoadDeviceDatabase that also records what was loaded.
LoadedDatabase LoadAndRecordDeviceDatabase(DeviceList& list, const std::string& path);
// A list unchanged since it was loaded is not written again while the file is still the one it
// was loaded from (writing it would cost time and drop what the loader skipped), nor when the
// file was loaded only in part (writing that part would lose the rest). A changed list, or a
// file that is gone or was replaced meanwhile, is written.
bool DatabaseNeedsSaving(const LoadedDatabase& loaded, const DeviceList& now,
                         const std::string& path);

}  // namespace vorlax
