// SPDX-License-Identifier: GPL-2.0-or-later
// The one main window: built once at start-up from the widget table, destroyed at shutdown.
#pragma once
#include <string>

typedef struct _GtkWidget GtkWidget;

namespace vorlax::gui {

extern const char* const kVersionText;  // the project's version, from the build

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
