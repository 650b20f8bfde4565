// Which setting each widget shows: one table, used to set the window up from the settings at
// start and to read the settings back from the widgets at exit.
#pragma once
#include <cstdint>
#include <string>

#include "storage/settings.h"

namespace vorlax {

class Window;

struct SettingWidget {
  int widget;
  // Exactly one of the two pairs is set: a text setting shown as the widget's text, or a
  // number shown as its state.
  std::string Settings::*text = nullptr;
  std::string SettingsFromWindow::*text_at_exit = nullptr;
  int32_t Settings::*number = nullptr;
  int32_t SettingsFromWindow::*number_at_exit = nullptr;
  // The combo boxes are filled from the device list first; the selection restore sets them.
  bool set_by_selection_restore = false;
};

const SettingWidget* SettingWidgets(size_t* count);

// Gives every widget of the table (but those the selection restore sets) its setting.
void ShowSettings(Window& window, const Settings& settings);
// The settings as the widgets hold them; the window position is the caller's.
SettingsFromWindow ReadSettings(Window& window);

}  // namespace vorlax
