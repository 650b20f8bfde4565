// The program's main window built alone, as start-up builds it (every widget of the three tabs
// with its text, and the Info tab's file), with none of the rest of start-up: no settings, no
// device database, no console picture, no tool probe. Between the window with one label and the
// program it shows how much of start-up the window's widgets take in the toolkit.
#include <gtk/gtk.h>

#include "app/events.h"
#include "app/main_window.h"

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (!vorlax::BuildMainWindow(vorlax::WindowSetup())) return 1;
  GtkWidget* window = vorlax::MainWindow();
  gtk_window_set_title(GTK_WINDOW(window), "window alone");
  // Every event is dropped until the window manager's close request.
  while (vorlax::WaitEvent().kind != vorlax::kEventClose) {
  }
  return 0;
}
