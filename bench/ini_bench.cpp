// SPDX-License-Identifier: GPL-2.0-or-later
// Speed of the INI reader and writer on a picDB.ini-sized file (20,000 keys in 20 groups),
// measured next to GLib's GKeyFile doing the same work in the same run.
#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "storage/ini_file.h"
#include "storage/read_number.h"

namespace {

// Two pairs of files come out of the same key and value formulas, one written by IniFile and one
// by GKeyFile, so the timings compare equal work. Each workload opens, uses and closes its own
// object, which lets Best repeat it without state left from the round before.
constexpr int kKeys = 20000;
constexpr int kGroups = 20;
constexpr int kRounds = 7;

// Index 25 gives 25 % 20 = 5, so the key PIC15F25 in group PIC15. The index at the end keeps every
// key name unique.
std::string GroupOf(int i) { return "PIC" + std::to_string(10 + i % kGroups); }
std::string KeyOf(int i) {
  return "PIC" + std::to_string(10 + i % kGroups) + "F" + std::to_string(i);
}

// Best of several rounds, in milliseconds.
double Best(const std::function<void()>& work) {
  // Starts far above any real duration, so the first round always replaces it.
  double best = 1e300;
  for (int r = 0; r < kRounds; ++r) {
    auto start = std::chrono::steady_clock::now();
    work();
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

long long g_checksum = 0;  // keeps the reads from being optimised away

void IniWrite(const std::string& path) {
  vorlax::IniFile ini;
  ini.CreateIni(path);
  for (int i = 0; i < kKeys; ++i) {  // families interleaved: every write changes the group
    // WriteInteger takes no group, so the group has to be selected first: index 0 goes to PIC10, 1
    // to PIC11 and 20 back to PIC10.
    ini.SelectGroup(GroupOf(i));
    ini.WriteInteger(KeyOf(i), i % 100);
  }
  ini.CloseIni();
}

// Builds the whole key file in memory, naming the group in each call, and writes it out with a
// single save.
void KeyFileWrite(const std::string& path) {
  GKeyFile* kf = g_key_file_new();
  for (int i = 0; i < kKeys; ++i) {
    g_key_file_set_integer(kf, GroupOf(i).c_str(), KeyOf(i).c_str(), i % 100);
  }
  g_key_file_save_to_file(kf, path.c_str(), nullptr);
  g_key_file_free(kf);
}

void IniLoad(const std::string& path) {
  vorlax::WalkIniFileKeys(path, [](std::string_view, std::string_view key, std::string_view value) {
    g_checksum += static_cast<long long>(key.size()) + vorlax::ReadNumber(value);
  });
}

// Fetches the groups, then each group's keys, then each value by name. It adds the same key length
// and ReadNumber result as IniLoad, so number parsing costs both sides the same.
void KeyFileLoad(const std::string& path) {
  GKeyFile* kf = g_key_file_new();
  g_key_file_load_from_file(kf, path.c_str(), G_KEY_FILE_NONE, nullptr);
  gchar** groups = g_key_file_get_groups(kf, nullptr);
  for (gchar** g = groups; *g; ++g) {
    gchar** keys = g_key_file_get_keys(kf, *g, nullptr, nullptr);
    for (gchar** k = keys; k && *k; ++k) {
      gchar* value = g_key_file_get_value(kf, *g, *k, nullptr);
      g_checksum += static_cast<long long>(strlen(*k)) + vorlax::ReadNumber(value ? value : "");
      // GLib returns a new copy of each value, which the caller must free; g_strfreev below frees
      // a name array together with its strings.
      g_free(value);
    }
    g_strfreev(keys);
  }
  g_strfreev(groups);
  g_key_file_free(kf);
}

void IniLookUp(const std::string& path) {
  vorlax::IniFile ini;
  // The file is opened inside the timed work, so a round covers one load plus 20,000 lookups that
  // change group each time.
  ini.OpenIni(path);
  for (int i = 0; i < kKeys; ++i) {
    ini.SelectGroup(GroupOf(i));
    g_checksum += ini.ReadInteger(KeyOf(i), 0);
  }
  ini.CloseIni();
}

void KeyFileLookUp(const std::string& path) {
  GKeyFile* kf = g_key_file_new();
  g_key_file_load_from_file(kf, path.c_str(), G_KEY_FILE_NONE, nullptr);
  for (int i = 0; i < kKeys; ++i) {
    g_checksum += g_key_file_get_integer(kf, GroupOf(i).c_str(), KeyOf(i).c_str(), nullptr);
  }
  g_key_file_free(kf);
}

void Report(const char* what, double ini_ms, double keyfile_ms) {
  // Below 1 means IniFile was faster: 6 ms against 8 ms gives 0.75 and "met", 10 ms against 8 ms
  // gives 1.25 and "MISSED".
  double ratio = ini_ms / keyfile_ms;
  std::printf(
      "%-42s IniFile %8.2f ms   GKeyFile %8.2f ms   ratio %.2f   "
      "target: no slower than GKeyFile (ratio <= 1.00): %s\n",
      what, ini_ms, keyfile_ms, ratio, ratio <= 1.0 ? "met" : "MISSED");
}

}  // namespace

int main() {
  // A writable array, because mkdtemp replaces the X characters in place.
  char dir_template[] = "/tmp/ini_bench-XXXXXX";
  const std::string dir = mkdtemp(dir_template);
  const std::string ini_path = dir + "/picDB.ini";
  const std::string keyfile_path = dir + "/keyfile.ini";

  std::printf("%d keys in %d groups, best of %d rounds (writes end with fsync and rename)\n", kKeys,
              kGroups, kRounds);
  IniWrite(ini_path);  // the file both loaders read
  KeyFileWrite(keyfile_path);
  // Each write goes to a new file: an unchanged file would not be rewritten by IniFile at all.
  const std::string fresh_path = dir + "/fresh.ini";
  Report("write (create, interleaved groups, save)", Best([&] {
           // The removal is timed on both sides. In the first round there is no fresh file yet,
           // and the failed unlink is ignored.
           unlink(fresh_path.c_str());
           IniWrite(fresh_path);
         }),
         Best([&] {
           unlink(keyfile_path.c_str());
           KeyFileWrite(keyfile_path);
         }));
  // The values depend only on the index, so each round writes the content the file already holds.
  Report("write of an unchanged file", Best([&] { IniWrite(ini_path); }),
         Best([&] { KeyFileWrite(keyfile_path); }));
  // Both loaders read ini_path, so they parse exactly the same bytes.
  Report("load and walk every key", Best([&] { IniLoad(ini_path); }),
         Best([&] { KeyFileLoad(ini_path); }));
  Report("load and look up every key", Best([&] { IniLookUp(ini_path); }),
         Best([&] { KeyFileLookUp(ini_path); }));

  std::printf("(checksum %lld)\n", g_checksum);
  // The files go first, since rmdir removes only an empty directory.
  unlink(ini_path.c_str());
  unlink(fresh_path.c_str());
  unlink(keyfile_path.c_str());
  rmdir(dir.c_str());
  return 0;
}
