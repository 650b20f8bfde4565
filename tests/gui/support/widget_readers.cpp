// SPDX-License-Identifier: GPL-2.0-or-later
// Reads the widgets of the widget table back through GTK: their handles, models and buffers.
#include "widget_readers.h"

#include <gtk/gtk.h>

#include "base/widget_ids.h"
#include "gui/console_view.h"
#include "gui/widgets.h"

namespace vorlax::gui::testing {

// Looks widgets up by number through WidgetHandle and reads their live GTK state, so nothing is
// cached between calls. A missing widget, or one of the wrong GTK type, gives null, zero, false or
// an empty result. Only LetTheConsoleRedraw, and ConsolePicture through it, runs the main loop;
// the other readers see what the events handled so far have left.
bool HasWidget(int number) { return WidgetHandle(number) != nullptr; }

GtkWidget* OuterHandle(int number) {
  GtkWidget* widget = WidgetHandle(number);
  while (widget) {
    // Climbs until the parent is a GtkFixed; without one above it, the walk ends at the topmost
    // ancestor.
    GtkWidget* parent = gtk_widget_get_parent(widget);
    if (!parent || GTK_IS_FIXED(parent)) break;
    widget = parent;
  }
  return widget;
}

GtkWidget* AttachedMenu(int number) {
  GtkWidget* outer = OuterHandle(number);
  // GTK owns this list, so it is not freed here; only its first menu is returned.
  GList* menus = outer ? gtk_menu_get_for_attach_widget(outer) : nullptr;
  return menus ? GTK_WIDGET(menus->data) : nullptr;
}

std::vector<std::string> Items(int number) {
  std::vector<std::string> items;
  GtkWidget* widget = WidgetHandle(number);
  if (!widget || !GTK_IS_COMBO_BOX(widget)) return items;
  GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(widget));
  GtkTreeIter iter;
  for (gboolean ok = gtk_tree_model_get_iter_first(model, &iter); ok;
       ok = gtk_tree_model_iter_next(model, &iter)) {
    // The model hands out a copy of the string, freed at the end of each round. A null cell still
    // adds an empty item, so positions match row numbers.
    g_autofree gchar* item = nullptr;
    gtk_tree_model_get(model, &iter, 0, &item, -1);
    items.push_back(item ? std::string(item) : std::string());
  }
  return items;
}

int ItemCount(int number) {
  GtkWidget* widget = WidgetHandle(number);
  if (!widget || !GTK_IS_COMBO_BOX(widget)) return 0;
  return gtk_tree_model_iter_n_children(gtk_combo_box_get_model(GTK_COMBO_BOX(widget)), nullptr);
}

std::string ViewText(int number) {
  GtkWidget* widget = WidgetHandle(number);
  if (!widget || !GTK_IS_TEXT_VIEW(widget)) return "";
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(widget));
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  g_autofree gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  return text;
}

bool ViewBeingFilled(int number) {
  GtkWidget* widget = WidgetHandle(number);
  return widget && GTK_IS_TEXT_VIEW(widget) &&
         g_object_get_data(G_OBJECT(widget), kViewFillDataKey) != nullptr;
}

std::vector<LineSpan> MarkedViewLines(int number) {
  std::vector<LineSpan> spans;
  GtkWidget* widget = WidgetHandle(number);
  if (!widget || !GTK_IS_TEXT_VIEW(widget)) return spans;
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(widget));
  GtkTextTag* tag =
      gtk_text_tag_table_lookup(gtk_text_buffer_get_tag_table(buffer), kMarkedLineTag);
  if (!tag) return spans;  // never marked
  const gint lines = gtk_text_buffer_get_line_count(buffer);
  for (gint line = 0; line < lines; ++line) {
    GtkTextIter at;
    gtk_text_buffer_get_iter_at_line(buffer, &at, line);
    // Only the tag at the line's first character counts; one that starts further along is not
    // seen.
    if (!gtk_text_iter_has_tag(&at, tag)) continue;
    const size_t index = static_cast<size_t>(line);
    if (!spans.empty() && spans.back().last + 1 == index)
      spans.back().last = index;
    else
      spans.push_back({index, index});
  }
  return spans;
}

int ScrollMaximum(int number) {
  GtkWidget* widget = WidgetHandle(number);
  if (!widget || !GTK_IS_RANGE(widget)) return 0;
  return static_cast<int>(gtk_adjustment_get_upper(gtk_range_get_adjustment(GTK_RANGE(widget))));
}

void LetTheConsoleRedraw() {
  // The console redraws at most once a frame (16 ms): after longer than that since the last
  // append, its redraw is ready to run with the toolkit's next work.
  constexpr gulong kLongerThanAFrameUs = 40 * 1000;
  // The wait must come before the loop: a timer not yet due is not pending, and the loop would end
  // without running it.
  g_usleep(kLongerThanAFrameUs);
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  gdk_window_process_all_updates();
}

GdkPixbuf* ConsolePicture() {
  LetTheConsoleRedraw();
  GtkWidget* image = WidgetHandle(kConsoleImage);
  // GTK rejects a pixbuf request on an image that holds another kind of content, so the storage
  // type is checked first.
  if (!image || gtk_image_get_storage_type(GTK_IMAGE(image)) != GTK_IMAGE_PIXBUF) return nullptr;
  return gtk_image_get_pixbuf(GTK_IMAGE(image));
}

}  // namespace vorlax::gui::testing
