// SPDX-License-Identifier: GPL-2.0-or-later
// What the widgets of the widget table hold, read back through GTK for the GUI tests.
#pragma once
#include <string>
#include <vector>

#include "base/line_span.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GdkPixbuf GdkPixbuf;

namespace vorlax::gui::testing {

bool HasWidget(int number);
// What sits on the tab page (or in the window) for the widget: its scrolled window, the box
// around it, or the widget itself; null when there is no such widget.
GtkWidget* OuterHandle(int number);
// The menu attached to what sits on the tab page for the widget (its right-button menu); null
// before it is first opened or when there is none.
GtkWidget* AttachedMenu(int number);
// The items of a combo box as its list model holds them (empty for any other widget).
std::vector<std::string> Items(int number);
int ItemCount(int number);
// The whole text of a text view ("" for any other widget).
std::string ViewText(int number);
// The text view is still being filled from its file a piece at a time.
bool ViewBeingFilled(int number);
// The lines of a text view that are marked, as spans of whole lines (none for any other
// widget).
std::vector<LineSpan> MarkedViewLines(int number);
// The upper end of a scroll bar's range (0 for any other widget).
int ScrollMaximum(int number);
// Lets the toolkit do what it does before it paints: a redraw of the console that is due (at
// most a frame after the last one) runs, and so do the window's pending updates.
void LetTheConsoleRedraw();
// The console's picture after LetTheConsoleRedraw (owned by the image); null before the first
// redraw.
GdkPixbuf* ConsolePicture();

}  // namespace vorlax::gui::testing
