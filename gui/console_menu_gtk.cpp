// SPDX-License-Identifier: GPL-2.0-or-later
// The wheel and the right button over the console picture.
#include <gtk/gtk.h>

#include "control/app_event.h"
#include "gui/console_menu.h"
#include "gui/events.h"
#include "gui/widgets.h"

namespace vorlax::gui {
namespace {

struct MenuItem {
  const char* label;  // UTF-8
  int event_type;
};
const MenuItem kMenuItems[] = {
    {"Copy All", kEventCopyAll},
    {"Save As\xE2\x80\xA6", kEventSaveAs},
};

void OnMenuItem(GtkMenuItem* item, gpointer number) {
  AppEvent event;
  event.kind = kEventWidget;
  event.object = GPOINTER_TO_INT(number);
  event.type = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "vorlax-event-type"));
  QueueEvent(event);
}

GtkWidget* MakeMenu(int number) {
  GtkWidget* menu = gtk_menu_new();
  for (const MenuItem& row : kMenuItems) {
    GtkWidget* item = gtk_menu_item_new_with_label(row.label);
    g_object_set_data(G_OBJECT(item), "vorlax-event-type", GINT_TO_POINTER(row.event_type));
    g_signal_connect(item, "activate", G_CALLBACK(OnMenuItem), GINT_TO_POINTER(number));
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  }
  gtk_widget_show_all(menu);
  return menu;
}

// The menu is the box's: made on the first right click, found again through the box, and
// destroyed with it.
GtkWidget* MenuOf(GtkWidget* box, int number) {
  GList* attached = gtk_menu_get_for_attach_widget(box);
  if (attached) return GTK_WIDGET(attached->data);
  GtkWidget* menu = MakeMenu(number);
  gtk_menu_attach_to_widget(GTK_MENU(menu), box, nullptr);
  g_signal_connect_swapped(box, "destroy", G_CALLBACK(gtk_widget_destroy), menu);
  return menu;
}

gboolean OnButtonPress(GtkWidget* box, GdkEventButton* event, gpointer number) {
  if (event->type != GDK_BUTTON_PRESS || event->button != 3) return FALSE;
  GtkWidget* menu = MenuOf(box, GPOINTER_TO_INT(number));
  gtk_menu_popup(GTK_MENU(menu), nullptr, nullptr, nullptr, nullptr, event->button, event->time);
  return TRUE;
}

// The bar takes the wheel as if the pointer were over it: one step per notch, and its own
// value-changed event.
gboolean OnScroll(GtkWidget*, GdkEventScroll* event, gpointer scroll_bar) {
  GtkWidget* bar = WidgetHandle(GPOINTER_TO_INT(scroll_bar));
  if (!bar || !gtk_widget_get_realized(bar)) return FALSE;
  gtk_widget_event(bar, reinterpret_cast<GdkEvent*>(event));
  return TRUE;
}

}  // namespace

GtkWidget* NewConsolePointerArea(GtkWidget* image, int number, int scroll_bar) {
  GtkWidget* box = gtk_event_box_new();
  // A window of its own (the picture covers it): the pointer's events are the box's.
  gtk_event_box_set_visible_window(GTK_EVENT_BOX(box), TRUE);
  gtk_widget_add_events(box, GDK_BUTTON_PRESS_MASK | GDK_SCROLL_MASK);
  gtk_container_add(GTK_CONTAINER(box), image);
  g_signal_connect(box, "button-press-event", G_CALLBACK(OnButtonPress), GINT_TO_POINTER(number));
  g_signal_connect(box, "scroll-event", G_CALLBACK(OnScroll), GINT_TO_POINTER(scroll_bar));
  return box;
}

}  // namespace vorlax::gui
