// SPDX-License-Identifier: GPL-2.0-or-later
#include "control/dispatch.h"

#include "base/widget_ids.h"
#include "control/console_export.h"
#include "control/hex_tab_handlers.h"
#include "selection/autodetect.h"
#include "selection/device_sync.h"
#include "selection/selection.h"
#include "tool/action_table.h"
#include "tool/actions.h"
#include "tool/terminal_launch.h"
#include "tool/tool_folder.h"

namespace vorlax {
namespace {

void OnFamilyEvent(Window& window, AppState& state, const AppEvent& event) {
  if (event.type == kEventChange) FillTypeCombo(window, state, window.Text(kFamilyCombo));
}

// "Sync GUI-DB with vorlax": a kept database keeps the selection too.
void OnSyncDbButton(Window& window, AppState& state, const AppEvent&) {
  if (SyncDeviceDatabase(window, state)) RefillAfterSync(window, state);
}

// The events of a take-over (and those that came while the question was open) reach no
// handler.
void OnAutodetectButton(Window& window, AppState& state, const AppEvent&) {
  Autodetect(window, state);
  window.DiscardPendingEvents();
}

// A tool directory typed by hand is checked when the entry loses the focus.
void OnToolPathEvent(Window& window, AppState& state, const AppEvent& event) {
  if (event.type == kEventFocusLost) CheckTypedToolDirectory(window, state);
}

// The console shows the lines from where its scroll bar stands.
void OnConsoleScrollbar(Window& window, AppState&, const AppEvent&) {
  window.ScrollConsole(window.State(kConsoleScrollbar));
}

// The console's menu.
void OnConsoleMenu(Window& window, AppState&, const AppEvent& event) {
  if (event.type == kEventCopyAll) CopyConsole(window);
  if (event.type == kEventSaveAs) SaveConsole(window);
}

// A press of an action's button runs its row.
void OnActionButton(Window& window, AppState& state, const AppEvent& event) {
  if (const ActionRow* row = ActionOfButton(event.object)) PressAction(window, state, *row);
}

// Adapts a handler of a press, which needs no event.
template <void (*handler)(Window&, AppState&)>
void Press(Window& window, AppState& state, const AppEvent&) {
  handler(window, state);
}

std::map<int, Handler> MakeHandlerTable() {
  std::map<int, Handler> table = {
      {kLoadHexButton,
       [](Window& window, AppState& state, const AppEvent&) { LoadHexFile(window, state); }},
      {kFamilyCombo, OnFamilyEvent},
      {kTypeCombo, Press<SelectSocketForType>},
      {kSyncDbButton, OnSyncDbButton},
      {kAutodetectButton, OnAutodetectButton},
      {kFirmwareButton, Press<StartFirmwareUpdate>},
      {kCalibrateButton, Press<StartCalibration>},
      {kSelectPathButton, Press<SelectToolDirectory>},
      {kToolPathEntry, OnToolPathEvent},
      {kConsoleScrollbar, OnConsoleScrollbar},
      {kConsoleImage, OnConsoleMenu},
  };
  for (const ActionRow& row : kActionTable) table.emplace(row.button, OnActionButton);
  return table;
}

}  // namespace

const std::map<int, Handler>& HandlerTable() {
  static const std::map<int, Handler> table = MakeHandlerTable();
  return table;
}

bool Dispatch(Window& window, AppState& state, const AppEvent& event) {
  switch (event.kind) {
    case kEventClose:
      return false;
    case kEventShortcut:
      if (event.object == 0) CloseCurrentHexTab(window);
      return true;
    case kEventDrop:
      LoadDroppedFiles(window, state, event.uris);
      return true;
    case kEventWidget: {
      auto it = HandlerTable().find(event.object);
      if (it != HandlerTable().end()) it->second(window, state, event);
      return true;
    }
    default:
      return true;
  }
}

}  // namespace vorlax
