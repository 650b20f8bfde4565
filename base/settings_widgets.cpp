// SPDX-License-Identifier: GPL-2.0-or-later
// The settings shown by widgets, and the copying both ways.
#include "base/settings_widgets.h"

#include "base/text.h"
#include "base/widget_ids.h"
#include "base/window.h"

namespace vorlax {
namespace {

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

const SettingWidget kSettingWidgets[] = {
    {kSourceFileEntry, &Settings::last_source, &SettingsFromWindow::source_file},
    {kTypeCombo, nullptr, nullptr, &Settings::last_pic, &SettingsFromWindow::type_index, true},
    {kFamilyCombo, nullptr, nullptr, &Settings::last_pic_family, &SettingsFromWindow::family_index,
     true},
    {kSocketCombo, nullptr, nullptr, &Settings::last_pic_socket, &SettingsFromWindow::socket_index,
     true},
    {kToolPathEntry, &Settings::path_to_vorlax, &SettingsFromWindow::tool_path},
    {kShowAfterReadCheck, nullptr, nullptr, &Settings::display_hex_reading,
     &SettingsFromWindow::show_after_read},
    {kOwnerEntry, &Settings::owner, &SettingsFromWindow::owner},
};

}  // namespace

void ShowSettings(Window& window, const Settings& settings) {
  for (const SettingWidget& row : kSettingWidgets) {
    if (row.set_by_selection_restore) continue;
    if (row.text)
      window.SetText(row.widget, settings.*row.text);
    else
      window.SetState(row.widget, settings.*row.number);
  }
}

SettingsFromWindow ReadSettings(Window& window) {
  SettingsFromWindow values;
  for (const SettingWidget& row : kSettingWidgets) {
    if (row.text_at_exit)
      values.*row.text_at_exit = window.Text(row.widget);
    else
      values.*row.number_at_exit = window.State(row.widget);
  }
  return values;
}

void TakeShownSettings(const SettingsFromWindow& shown, Settings& settings) {
  settings.xpos = shown.xpos;
  settings.ypos = shown.ypos;
  for (const SettingWidget& row : kSettingWidgets) {
    if (row.text)
      settings.*row.text = ShownOrGiven(shown.*row.text_at_exit, settings.*row.text);
    else
      settings.*row.number = shown.*row.number_at_exit;
  }
}

}  // namespace vorlax
