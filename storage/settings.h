// SPDX-License-Identifier: GPL-2.0-or-later
// The program's settings file (vorlaxGUI.ini): loading, saving and the font-text rule.
// Display-free.
#pragma once
#include <cstdint>
#include <string>

#include "base/settings_values.h"

namespace vorlax {

// A missing file or key gives the default of that setting. A file that another user could have
// written (DistrustReason) gives no tool folder ("": the tool is looked up along PATH) and no
// owner; `distrust` then gets the one line that tells the user so.
Settings LoadSettings(const std::string& path = "vorlaxGUI.ini", std::string* distrust = nullptr);

// Creates the file when it is missing, else updates the keys where they stand and keeps the
// rest of it. LastFirmw and LastWriteHEX come from `in_memory`, the others from `window`.
// False when the file could not be written; `error` then says why.
bool SaveSettings(const Settings& in_memory, const SettingsFromWindow& window,
                  const std::string& path = "vorlaxGUI.ini", std::string* error = nullptr);

// The "Font" text split into a font description and a point size: "Monospace, 8" gives
// {"Monospace", 8}; without "," the size is 0. Sizes are clamped to 0 ... kMaxFontSize: a
// negative size is 0 (the toolkit's default).
constexpr int kMaxFontSize = 1000;
struct FontSetting {
  std::string name;
  int size = 0;
};
FontSetting ParseFontSetting(const std::string& font_text);

}  // namespace vorlax
