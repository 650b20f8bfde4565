// SPDX-License-Identifier: GPL-2.0-or-later
// Loading and saving of vorlaxGUI.ini, driven by one table of groups, keys and defaults,
// and the splitting of the "Font" text.
#include "storage/settings.h"

#include <sys/stat.h>

#include <algorithm>

#include "base/settings_widgets.h"
#include "base/shown_path.h"
#include "storage/file_trust.h"
#include "storage/ini_file.h"
#include "storage/read_number.h"

namespace vorlax {
namespace {

// One key of the settings file; exactly one of `integer` and `text` is set. The order is the
// order of reading and of writing.
struct SettingKey {
  const char* group;
  const char* key;
  int32_t Settings::*integer;
  std::string Settings::*text;
  bool written_at_exit;
  // Written only when it differs from its default or the file has it already: a key that came
  // after the others leaves files without it as they are.
  bool written_when_set = false;
  // Names what the program runs or whom it hands files: taken only from a file that no other
  // user could have written.
  bool needs_trusted_file = false;
};

const SettingKey kSettingKeys[] = {
    {"Window", "Xpos", &Settings::xpos, nullptr, true},
    {"Window", "Ypos", &Settings::ypos, nullptr, true},
    {"LastHEX", "LastSource", nullptr, &Settings::last_source, true},
    {"LastHEX", "LastFirmw", nullptr, &Settings::last_firmware, true},
    {"LastHEX", "LastWriteHEX", nullptr, &Settings::last_write_hex, true},
    {"LastPIC", "LastPIC", &Settings::last_pic, nullptr, true},
    {"LastPIC", "LastPICFamily", &Settings::last_pic_family, nullptr, true},
    {"LastPIC", "LastPICSOCKET", &Settings::last_pic_socket, nullptr, true},
    {"vorlax", "Path2vorlax", nullptr, &Settings::path_to_vorlax, true, false, true},
    {"Misc", "DisplayHEX_Reading", &Settings::display_hex_reading, nullptr, true},
    {"Misc", "Owner", nullptr, &Settings::owner, true, false, true},
    {"Misc", "AutoWrite", &Settings::auto_write, nullptr, true, true},
    {"Misc", "Font", nullptr, &Settings::font, false},
};

}  // namespace

Settings LoadSettings(const std::string& path, std::string* distrust) {
  Settings settings;
  IniFile ini;
  ini.OpenIni(path);
  // Checked on the file as it was opened and read, not on its name; a link of another user's
  // was not followed, and is as little trusted.
  const std::string link = ForeignLinkLine(path);
  struct stat st {};
  const std::string reason = ini.OpenedFile(st) ? DistrustReason(st) : "";
  const std::string refusal = !link.empty()     ? link
                              : !reason.empty() ? ShownPath(path) + " " + reason
                                                : "";
  const bool untrusted = !refusal.empty();
  if (untrusted) {
    // No tool folder: the default "." would run a tool that the same user put beside the file.
    settings.path_to_vorlax = "";
    settings.from_untrusted_file = true;
    if (distrust) *distrust = refusal + ": set the tool folder with \"Select\".";
  }
  for (const SettingKey& k : kSettingKeys) {
    if (k.needs_trusted_file && untrusted) continue;
    ini.SelectGroup(k.group);
    if (k.integer) {
      settings.*k.integer = ini.ReadInteger(k.key, settings.*k.integer);
    } else {
      settings.*k.text = ini.ReadText(k.key, settings.*k.text);
    }
  }
  ini.CloseIni();
  return settings;
}

bool SaveSettings(const Settings& in_memory, const SettingsFromWindow& window,
                  const std::string& path, std::string* error) {
  Settings values = in_memory;
  TakeShownSettings(window, values);

  IniFile ini;
  struct stat st {};
  // Opening a missing file would write nothing back, so a missing file is created.
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists) {
    ini.OpenIni(path);
  } else if (!ini.CreateIni(path)) {
    if (error) *error = ini.LastWriteError();
    return false;
  }
  const Settings defaults;
  for (const SettingKey& k : kSettingKeys) {
    if (!k.written_at_exit) continue;
    if (k.needs_trusted_file && values.from_untrusted_file && (values.*k.text).empty()) continue;
    ini.SelectGroup(k.group);
    // No value holds a line feed: this default means the file has no such key.
    if (k.written_when_set && k.integer && values.*k.integer == defaults.*k.integer &&
        ini.ReadText(k.key, "\n") == "\n")
      continue;
    if (k.integer) {
      ini.WriteInteger(k.key, values.*k.integer);
    } else {
      ini.WriteText(k.key, values.*k.text);
    }
  }
  const bool saved = ini.CloseIni();
  if (!saved && error) *error = ini.LastWriteError();
  return saved;
}

FontSetting ParseFontSetting(const std::string& font_text) {
  FontSetting font;
  const size_t first = font_text.find(',');
  font.name = font_text.substr(0, first);
  if (first != std::string::npos) {
    const size_t second = font_text.find(',', first + 1);
    const std::string size_text = font_text.substr(
        first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    // Clamped before anything is computed from it: a size in points times the toolkit's
    // scale must stay far inside an int.
    const int64_t size = ReadNumber(size_text);
    font.size = static_cast<int>(std::clamp<int64_t>(size, 0, kMaxFontSize));
  }
  return font;
}

}  // namespace vorlax
