// SPDX-License-Identifier: GPL-2.0-or-later
// The smallest GTK 2 program there is: one window holding one label. Its start-up (the toolkit,
// the X connection, the theme and the fonts) is the floor that the start-up benchmark measures
// the program against. It links GTK alone, none of the program's libraries.
#include <gtk/gtk.h>

namespace {

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer) {
  gtk_main_quit();
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "baseline window");
  gtk_widget_set_size_request(window, 570, 500);
  g_signal_connect(window, "delete-event", G_CALLBACK(OnDelete), nullptr);
  gtk_container_add(GTK_CONTAINER(window), gtk_label_new("baseline"));
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
