// The selection combo boxes, filled from the device list by the selection rules.
#include "selection/selection.h"

#include <optional>

#include "app/app_state.h"
#include "app/widget_ids.h"
#include "app/window.h"
#include "selection/selection_rules.h"
#include "tool/device_arguments.h"

namespace vorlax {

void FillFamilyCombo(Window& window) {
  window.ReplaceItems(kFamilyCombo, FamilyItems(App().devices));
}

void FillTypeCombo(Window& window, const std::string& family) {
  window.ReplaceItems(kTypeCombo, TypeItems(App().devices, family));
}

void SelectSocketForType(Window& window) {
  std::optional<std::string> socket = SocketTextForType(App().devices, window.Text(kTypeCombo));
  if (socket) window.SetText(kSocketCombo, *socket);
}

void RestoreSelection(Window& window, int family_index, int type_index, int socket_index) {
  FillFamilyCombo(window);
  window.SetState(kFamilyCombo, family_index);
  FillTypeCombo(window, window.Text(kFamilyCombo));
  window.SetState(kTypeCombo, type_index);
  window.SetState(kSocketCombo, socket_index);
}

void RefillAfterSync(Window& window) {
  FillFamilyCombo(window);
  window.SetState(kFamilyCombo, 0);
  FillTypeCombo(window, window.Text(kFamilyCombo));
}

}  // namespace vorlax
