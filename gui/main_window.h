// SPDX-License-Identifier: GPL-2.0-or-later
// The one main window: built once at start-up from the widget table, destroyed at shutdown.
#pragma once
#include <string>
#include <vector>

#include "base/widget_ids.h"
#include "gui/widgets.h"
#include "tool/action_table.h"

namespace vorlax::gui {

extern const char* const kVersionText;  // the project's version, from the build

// The "PIC - Actions" frame holds the buttons of the action table in blocks of two rows of
// four, each block filled column by column; the frame grows by a row of buttons when a block
// needs it, and the console below it moves down, and the window grows, as far.
inline constexpr int kActionColumns = 4;
inline constexpr int kActionBlock = 2 * kActionColumns;
inline constexpr size_t kActionsInLastBlock = kActionCount % kActionBlock;
inline constexpr int kActionButtonRows = static_cast<int>(
    2 * (kActionCount / kActionBlock) + (kActionsInLastBlock > 2 ? 2 : kActionsInLastBlock));
inline constexpr int kActionsFrameTop = 200;
inline constexpr int kActionsFrameHeight = 30 + 30 * kActionButtonRows;
inline constexpr int kConsoleTop = kActionsFrameTop + kActionsFrameHeight + 10;
inline constexpr int kConsoleHeight = 150;

// The window's fixed size.
inline constexpr int kWindowWidth = 570;
inline constexpr int kWindowHeight = kConsoleTop + kConsoleHeight + 50;

// A row of the widget table: a widget of a fixed tab, where it sits on its tab's page (x, y,
// width by height) and its fixed text ("_" before the letter that Alt presses, in the labels
// of buttons and check boxes; "" for the widgets whose text is given later).
struct WidgetSpec {
  int number;
  WidgetKind kind;
  int tab;
  int x, y, width, height;
  const char* text;
};

// Every row of the widget table, in the order of creation (read-only: the table is fixed).
std::vector<WidgetSpec> WidgetRows();
// Where the view of a HEX tab sits on its page; each view takes a number of its own from
// kFirstHexEditor on, and each tab its own index from kFirstHexTab on.
inline constexpr WidgetSpec kHexViewRow = {
    kFirstHexEditor, WidgetKind::kTextView, kFirstHexTab, 10, 10, 500, 450, ""};

// Where the window opens and what its Info tab shows; the widgets' settings are given to them
// afterwards (ShowSettings).
struct WindowSetup {
  int x = 100;
  int y = 100;
  std::string info_file = "info.txt";
};

// Opens the window and creates every widget with its fixed text, fills the Info tab from the
// info file and registers the Escape shortcut. Returns false (and creates nothing)
// when the window cannot be opened.
bool BuildMainWindow(const WindowSetup& setup);
GtkWidget* MainWindow();
// The toolkit's busy pointer over the window (true), or the normal one; shown at once.
void ShowBusyPointer(bool busy);
// The window's position as the toolkit reports it.
void MainWindowPosition(int& x, int& y);
void DestroyMainWindow();

}  // namespace vorlax::gui
