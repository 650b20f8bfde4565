// The one main window: built once at start-up from the widget table, destroyed at shutdown.
#pragma once
#include <string>

typedef struct _GtkWidget GtkWidget;

namespace vorlax {

extern const char* const kVersionText;  // "0.6"

// What the window takes from the settings when it is built.
struct WindowSetup {
  int x = 100;
  int y = 100;
  std::string last_source;
  std::string tool_directory = ".";
  int show_after_read = 1;
  std::string owner;
  std::string info_file = "info.txt";
};

// Opens the window and creates every widget with its initial text and state, fills the Info
// tab from the info file and registers the Escape shortcut. Returns false (and creates nothing)
// when the window cannot be opened.
bool BuildMainWindow(const WindowSetup& setup);
GtkWidget* MainWindow();
// The window's position as the toolkit reports it.
void MainWindowPosition(int& x, int& y);
void DestroyMainWindow();

}  // namespace vorlax
