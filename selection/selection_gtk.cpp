// The selection combo boxes, filled from the device list by the selection rules.
#include <optional>

#include "app/app_state.h"
#include "app/widget_ids.h"
#include "app/widgets.h"
#include "selection/selection.h"
#include "selection/selection_rules.h"
#include "tool/device_arguments.h"

namespace vorlax {

// Fills the same boxes as free functions that fetch the device list through App() rather than a
// parameter, and also derives the family flag from the family box's text. Families are listed and
// selected before the types, because the family text filters them.
void FillFamilyCombo() {
  ReplaceItems(kFamilyCombo, FamilyItems(App().devices));
}

void FillTypeCombo(const std::string& family) {
  ReplaceItems(kTypeCombo, TypeItems(App().devices, family));
}

void SelectSocketForType() {
  std::optional<std::string> socket = SocketTextForType(App().devices, GetText(kTypeCombo));
  // Without a device of that name the socket box keeps its text.
  if (socket) SetText(kSocketCombo, *socket);
}

std::string CurrentFamilyFlag() { return FamilyFlag(GetText(kFamilyCombo)); }

void RestoreSelection(int family_index, int type_index, int socket_index) {
  FillFamilyCombo();
  SetState(kFamilyCombo, family_index);
  FillTypeCombo(GetText(kFamilyCombo));
  SetState(kTypeCombo, type_index);
  SetState(kSocketCombo, socket_index);
}

void RefillAfterSync() {
  FillFamilyCombo();
  SetState(kFamilyCombo, 0);
  FillTypeCombo(GetText(kFamilyCombo));
}

}  // namespace vorlax
