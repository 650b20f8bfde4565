// SPDX-License-Identifier: GPL-2.0-or-later
// The selection combo boxes, filled from the device list by the selection rules.
#include "selection/selection.h"

#include <optional>

#include "base/app_state.h"
#include "base/widget_ids.h"
#include "base/window.h"
#include "selection/selection_rules.h"
#include "tool/device_arguments.h"

namespace vorlax {

// Fills the family and type boxes from the device list and sets the socket box from the type box's
// text. RestoreSelection and RefillAfterSync work from family to type, because the family box's
// text, read back after a family is selected, decides which types are listed.
void FillFamilyCombo(Window& window, const AppState& state) {
  window.ReplaceItems(kFamilyCombo, FamilyItems(state.devices));
}

void FillTypeCombo(Window& window, const AppState& state, const std::string& family) {
  window.ReplaceItems(kTypeCombo, TypeItems(state.devices, family));
}

void SelectSocketForType(Window& window, AppState& state) {
  std::optional<std::string> socket = SocketTextForType(state.devices, window.Text(kTypeCombo));
  if (socket) window.SetText(kSocketCombo, *socket);
}

void RestoreSelection(Window& window, const AppState& state, int family_index, int type_index,
                      int socket_index) {
  FillFamilyCombo(window, state);
  window.SetState(kFamilyCombo, family_index);
  // The family must be selected before this line, since its text is the filter; an empty text
  // would list every device.
  FillTypeCombo(window, state, window.Text(kFamilyCombo));
  window.SetState(kTypeCombo, type_index);
  window.SetState(kSocketCombo, socket_index);
}

void RefillAfterSync(Window& window, const AppState& state) {
  FillFamilyCombo(window, state);
  window.SetState(kFamilyCombo, 0);
  FillTypeCombo(window, state, window.Text(kFamilyCombo));
}

}  // namespace vorlax
