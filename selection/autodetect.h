// SPDX-License-Identifier: GPL-2.0-or-later
// Autodetection: asks the tool which device sits in the selected socket and, on the user's Yes,
// selects its family and type.
#pragma once

namespace vorlax {

class Window;
struct AppState;

void Autodetect(Window& window, AppState& state);

}  // namespace vorlax
