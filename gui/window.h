// SPDX-License-Identifier: GPL-2.0-or-later
// The window interface on the GTK widgets of the one main window.
#pragma once
#include "base/window.h"
#include "gui/dialogs.h"

namespace vorlax::gui {

// The handlers' interface to the main window.
Window& MainWindowInterface();
// Replaces the dialogs of the window interface — the one way the program shows a dialog — for
// tests; returns the previous ones.
DialogBackend SetDialogBackend(DialogBackend backend);
// The HEX views are numbered from kFirstHexEditor again (the window is released).
void ForgetHexViews();

}  // namespace vorlax::gui
