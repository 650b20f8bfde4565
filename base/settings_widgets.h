// SPDX-License-Identifier: GPL-2.0-or-later
// Which setting each widget shows: one table, used to set the window up from the settings at
// start, to read the widgets back and to take what they showed into the settings at exit.
#pragma once
#include <cstdint>
#include <string>

#include "base/settings_values.h"

namespace vorlax {

class Window;

// Gives every widget of the table (but those the selection restore sets) its setting.
void ShowSettings(Window& window, const Settings& settings);
// The settings as the widgets hold them; the window position is the caller's.
SettingsFromWindow ReadSettings(Window& window);
// `shown` (what ReadSettings read, with the window position) taken over into `settings`: a text
// the user left as it was given keeps the exact bytes it was read as.
void TakeShownSettings(const SettingsFromWindow& shown, Settings& settings);

}  // namespace vorlax
