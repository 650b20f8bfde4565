// SPDX-License-Identifier: GPL-2.0-or-later
// The program's main window built alone, as start-up builds it (every widget of the three tabs
// with its text, and the Info tab's file), with none of the rest of start-up: no settings, no
// device database, no console picture, no tool probe. Between the window with one label and the
// program it shows how much of start-up the window's widgets take in the toolkit.
#include <gtk/gtk.h>

#include "gui/events.h"
#include "gui/main_window.h"

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (!vorlax::gui::BuildMainWindow(vorlax::gui::WindowSetup())) return 1;
  GtkWidget* window = vorlax::gui::MainWindow();
  gtk_window_set_title(GTK_WINDOW(window), "window alone");
  // Every event is dropped until the window manager's close request.
  while (vorlax::gui::WaitEvent().kind != vorlax::kEventClose) {
  }
  return 0;
}
