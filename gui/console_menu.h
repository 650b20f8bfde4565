// SPDX-License-Identifier: GPL-2.0-or-later
// The pointer over the console picture: the wheel scrolls the console as its scroll bar does,
// the right button opens the console's menu ("Copy All", "Save As…"), whose items are queued as
// events of the console image like every other press.
#pragma once

typedef struct _GtkWidget GtkWidget;

namespace vorlax::gui {

// An event box around the console image that takes the wheel and the right button; `number` is
// the image's widget number, `scroll_bar` the one of its scroll bar. The menu, made on the first
// right click, is attached to the box (gtk_menu_get_for_attach_widget finds it) and destroyed
// with it.
GtkWidget* NewConsolePointerArea(GtkWidget* image, int number, int scroll_bar);

}  // namespace vorlax::gui
