// The device database on disk: reading picDB.ini into the device list and writing it back,
// both through IniFile.
#include "storage/device_database.h"

#include "storage/ini_file.h"
#include "storage/read_number.h"

namespace vorlax {
namespace {

bool IsDeviceGroup(const std::string& name) {
  return name.compare(0, 3, "PIC") == 0 || name.compare(0, 3, "dsP") == 0;
}

HeldText Held(const std::string& text, const std::string& exact) {
  HeldText held(text);
  held.exact = exact;
  return held;
}

}  // namespace

bool LoadDeviceDatabase(DeviceList& list, const std::string& path, IniEncoding* encoding) {
  IniFile ini;
  ini.OpenIni(path);
  if (ini.BeginGroups()) {
    while (ini.NextGroup()) {
      HeldText family = ini.HeldGroupName();
      if (!IsDeviceGroup(family.text) || !ini.BeginKeys()) continue;
      while (ini.NextKey()) {
        DeviceEntry entry;
        HeldText name = ini.HeldKeyName();
        if (name.text.size() > kMaxDeviceName) continue;
        entry.name = std::move(name.text);
        entry.exact_name = std::move(name.exact);
        entry.pins = static_cast<int32_t>(static_cast<uint32_t>(ReadNumber(ini.KeyValue())));
        entry.family = family.text;
        entry.exact_family = family.exact;
        list.push_back(std::move(entry));
      }
    }
  }
  if (encoding) *encoding = ini.Encoding();
  const bool whole = !ini.Truncated();
  ini.CloseIni();
  return whole;
}

bool SaveDeviceDatabase(const DeviceList& list, const std::string& path, std::string* error,
                        IniEncoding encoding) {
  IniFile ini;
  if (!ini.CreateIni(path, encoding)) {
    if (error) *error = ini.LastWriteError();
    return false;
  }
  HeldText previous_family;
  for (const DeviceEntry& entry : list) {
    HeldText family = Held(entry.family, entry.exact_family);
    if (family != previous_family) {
      previous_family = std::move(family);
      ini.SelectHeldGroup(previous_family);
    }
    if (entry.exact_name.empty())
      ini.WriteInteger(entry.name, entry.pins);
    else
      ini.WriteHeldInteger(Held(entry.name, entry.exact_name), entry.pins);
  }
  const bool saved = ini.CloseIni();
  if (!saved && error) *error = ini.LastWriteError();
  return saved;
}

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

}  // namespace

LoadedDatabase LoadAndRecordDeviceDatabase(DeviceList& list, const std::string& path) {
  LoadedDatabase loaded;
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
  return !loaded.existed || ::stat(path.c_str(), &current) != 0 ||
         !SameFile(current, loaded.identity);
}

}  // namespace vorlax
