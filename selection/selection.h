// SPDX-License-Identifier: GPL-2.0-or-later
// Family, type and socket selection on the Burning tab: filling the combo boxes from the device
// list, the type and family handlers and the start-up restore.
#pragma once
#include <string>

namespace vorlax {

class Window;
struct AppState;

void FillFamilyCombo(Window& window, const AppState& state);
// Fills the type combo with the devices of `family`; "" lists every device.
void FillTypeCombo(Window& window, const AppState& state, const std::string& family);
// Sets the socket from the pin count of the device named by the type combo's text.
void SelectSocketForType(Window& window, AppState& state);
// Start-up: fill the families, select the stored family, fill its types, select the stored type
// and socket. The change events this queues are left for the caller to drain.
void RestoreSelection(Window& window, const AppState& state, int family_index, int type_index,
                      int socket_index);
// After a database synchronisation: families again, the first one selected, its types.
void RefillAfterSync(Window& window, const AppState& state);

}  // namespace vorlax
