// SPDX-License-Identifier: GPL-2.0-or-later
// The device database on disk: reading picDB.ini into the device list and writing it back,
// both through IniFile.
#include "storage/device_database.h"

#include "storage/ini_file.h"
#include "storage/read_number.h"

namespace vorlax {
namespace {

// Case-sensitive test of the first three bytes. A name shorter than that yields a shorter piece,
// which matches neither prefix.
bool IsDeviceGroup(std::string_view name) {
  const std::string_view start = name.substr(0, 3);
  return start == "PIC" || start == "dsP";
}

}  // namespace

bool LoadDeviceDatabase(DeviceList& list, const std::string& path, IniEncoding* encoding) {
  // Walked key by key: holding the whole file as entries first cost more than the rest of a
  // start-up with 20,000 families.
  return WalkIniFileKeys(
      path,
      [&list](std::string_view family, std::string_view name, std::string_view value) {
        if (!IsDeviceGroup(family) || name.size() > kMaxDeviceName) return;
        DeviceEntry& entry = list.emplace_back();
        entry.name = name;
        // The step through uint32_t wraps a large value modulo 2^32 into the signed field, so
        // 4294967295 ends up as -1.
        entry.pins = static_cast<int32_t>(static_cast<uint32_t>(ReadNumber(value)));
        entry.family = family;
      },
      encoding);
}

bool SaveDeviceDatabase(const DeviceList& list, const std::string& path, std::string* error,
                        IniEncoding encoding) {
  IniFile ini;
  if (!ini.CreateIni(path, encoding)) {
    if (error) *error = ini.LastWriteError();
    return false;
  }
  // Points into the list, which stays unchanged during the loop. Null stands for "no group
  // selected yet", so the first entry selects its group even when its family is empty.
  const std::string* previous_family = nullptr;
  for (const DeviceEntry& entry : list) {
    if (!previous_family || entry.family != *previous_family) {
      previous_family = &entry.family;
      ini.SelectGroup(entry.family);
    }
    ini.WriteInteger(entry.name, entry.pins);
  }
  // The results of the single writes are not looked at in the loop; success is decided here, once
  // the file is closed.
  const bool saved = ini.CloseIni();
  if (!saved && error) *error = ini.LastWriteError();
  return saved;
}

namespace {

// Size and modification time are compared too, because a file rewritten in place keeps its device
// and inode numbers.
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

}  // namespace

LoadedDatabase LoadAndRecordDeviceDatabase(DeviceList& list, const std::string& path) {
  LoadedDatabase loaded;
  // Taken before the reading: if the file is replaced in between, the recorded identity is the old
  // one and the later comparison notices the change.
  loaded.existed = ::stat(path.c_str(), &loaded.identity) == 0;
  loaded.in_part = !LoadDeviceDatabase(list, path, &loaded.encoding);
  loaded.devices = list;
  return loaded;
}

bool DatabaseNeedsSaving(const LoadedDatabase& loaded, const DeviceList& now,
                         const std::string& path) {
  if (now != loaded.devices) return true;
  if (loaded.in_part) return false;
  struct stat current {};
  // The order matters: identity holds a file's data only if existed is set.
  return !loaded.existed || ::stat(path.c_str(), &current) != 0 ||
         !SameFile(current, loaded.identity);
}

}  // namespace vorlax
