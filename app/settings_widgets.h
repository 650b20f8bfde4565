// Which setting each widget shows: one table, used to set the window up from the settings at
// start and to read the settings back from the widgets at exit.
#pragma once
#include <cstdint>
#include <string>

#include "app/settings_values.h"

namespace vorlax {

class Window;

// Gives every widget of the table (but those the selection restore sets) its setting.
void ShowSettings(Window& window, const Settings& settings);
// The settings as the widgets hold them; the window position is the caller's.
SettingsFromWindow ReadSettings(Window& window);

}  // namespace vorlax
