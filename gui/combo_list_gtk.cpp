// SPDX-License-Identifier: GPL-2.0-or-later
// The combo boxes' parts: the item list model, the one-line row renderer and the combo box of
// a fixed size, whose list popup gets its rows when it first opens.
#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "base/text.h"
#include "gui/combo_list.h"
#include "gui/object_unref.h"

namespace vorlax::gui {
namespace {

// The items of a combo box: a list model of one text column over a vector of UTF-8 texts. A
// GtkListStore costs more than a microsecond per row to fill (a sequence node, a copied value
// and a row signal each), which made the fill of 20,000 families a large part of start-up; a
// list that no view watches yet is filled here with no work per row beyond its text.
struct ItemList {
  GObject parent;
  std::vector<std::string>* texts;
  gint stamp;
  // Set while the list is given to a combo box whose list popup is not built yet: the popup's
  // tree view, finding no first row, then builds no row of its own (see LazyPopupRows).
  gboolean rows_hidden;
};
struct ItemListClass {
  GObjectClass parent_class;
};
void item_list_tree_model_init(GtkTreeModelIface* iface);
G_DEFINE_TYPE_WITH_CODE(ItemList, item_list, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(GTK_TYPE_TREE_MODEL, item_list_tree_model_init))

ItemList* AsItemList(GtkTreeModel* model) {
  return G_TYPE_CHECK_INSTANCE_CAST(model, item_list_get_type(), ItemList);
}

gint RowCount(const ItemList* list) { return static_cast<gint>(list->texts->size()); }

// An iterator holds its row number; rows are only ever added at the end or all removed.
gboolean PointAt(ItemList* list, GtkTreeIter* iter, gint row) {
  if (row < 0 || row >= RowCount(list)) {
    iter->stamp = 0;
    return FALSE;
  }
  iter->stamp = list->stamp;
  iter->user_data = GINT_TO_POINTER(row);
  return TRUE;
}

gint RowOf(const GtkTreeIter* iter) { return GPOINTER_TO_INT(iter->user_data); }

GtkTreeModelFlags ItemListFlags(GtkTreeModel*) { return GTK_TREE_MODEL_LIST_ONLY; }
gint ItemListColumns(GtkTreeModel*) { return 1; }
GType ItemListColumnType(GtkTreeModel*, gint) { return G_TYPE_STRING; }

gboolean ItemListGetIter(GtkTreeModel* model, GtkTreeIter* iter, GtkTreePath* path) {
  if (gtk_tree_path_get_depth(path) != 1 || AsItemList(model)->rows_hidden) {
    iter->stamp = 0;
    return FALSE;
  }
  return PointAt(AsItemList(model), iter, gtk_tree_path_get_indices(path)[0]);
}

GtkTreePath* ItemListGetPath(GtkTreeModel*, GtkTreeIter* iter) {
  return gtk_tree_path_new_from_indices(RowOf(iter), -1);
}

void ItemListGetValue(GtkTreeModel* model, GtkTreeIter* iter, gint, GValue* value) {
  ItemList* list = AsItemList(model);
  g_value_init(value, G_TYPE_STRING);
  gint row = RowOf(iter);
  if (row >= 0 && row < RowCount(list))
    g_value_set_string(value, (*list->texts)[static_cast<size_t>(row)].c_str());
}

gboolean ItemListNext(GtkTreeModel* model, GtkTreeIter* iter) {
  return PointAt(AsItemList(model), iter, RowOf(iter) + 1);
}

gboolean ItemListNthChild(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent, gint n) {
  if (parent) {
    iter->stamp = 0;
    return FALSE;
  }
  return PointAt(AsItemList(model), iter, n);
}

gboolean ItemListChildren(GtkTreeModel* model, GtkTreeIter* iter, GtkTreeIter* parent) {
  return ItemListNthChild(model, iter, parent, 0);
}

gboolean ItemListHasChild(GtkTreeModel*, GtkTreeIter*) { return FALSE; }

gint ItemListChildCount(GtkTreeModel* model, GtkTreeIter* iter) {
  return iter ? 0 : RowCount(AsItemList(model));
}

gboolean ItemListParent(GtkTreeModel*, GtkTreeIter* iter, GtkTreeIter*) {
  iter->stamp = 0;
  return FALSE;
}

void item_list_tree_model_init(GtkTreeModelIface* iface) {
  iface->get_flags = ItemListFlags;
  iface->get_n_columns = ItemListColumns;
  iface->get_column_type = ItemListColumnType;
  iface->get_iter = ItemListGetIter;
  iface->get_path = ItemListGetPath;
  iface->get_value = ItemListGetValue;
  iface->iter_next = ItemListNext;
  iface->iter_children = ItemListChildren;
  iface->iter_has_child = ItemListHasChild;
  iface->iter_n_children = ItemListChildCount;
  iface->iter_nth_child = ItemListNthChild;
  iface->iter_parent = ItemListParent;
}

void item_list_finalize(GObject* object) {
  delete reinterpret_cast<ItemList*>(object)->texts;
  G_OBJECT_CLASS(item_list_parent_class)->finalize(object);
}

void item_list_class_init(ItemListClass* list_class) {
  G_OBJECT_CLASS(list_class)->finalize = item_list_finalize;
}

void item_list_init(ItemList* list) {
  list->texts = new std::vector<std::string>();
  list->stamp = static_cast<gint>(g_random_int() | 1);
}

using ItemListPtr = ObjectPtr<ItemList>;

// A new list of `texts`, before any view watches it: no row signals.
ItemListPtr NewItemList(const std::vector<std::string>& texts = {}) {
  ItemListPtr list(reinterpret_cast<ItemList*>(g_object_new(item_list_get_type(), nullptr)));
  list->texts->reserve(texts.size());
  for (const std::string& text : texts) list->texts->push_back(DisplayForm(text));
  return list;
}

// Appends rows at the end, telling the views that watch the list of each one.
void AppendRows(ItemList* list, const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    list->texts->push_back(DisplayForm(text));
    GtkTreeIter iter;
    PointAt(list, &iter, RowCount(list) - 1);
    GtkTreePath* path = gtk_tree_path_new_from_indices(RowCount(list) - 1, -1);
    gtk_tree_model_row_inserted(GTK_TREE_MODEL(list), path, &iter);
    gtk_tree_path_free(path);
  }
}

ItemList* ItemsOf(GtkComboBox* combo) { return AsItemList(gtk_combo_box_get_model(combo)); }

// A text renderer that, once its size is fixed, answers a size request without laying out the
// text: a combo box sizes itself by asking for the size of every row, and GtkCellRendererText
// would shape each row's text for that.
struct OneLineRenderer {
  GtkCellRendererText parent;
};
struct OneLineRendererClass {
  GtkCellRendererTextClass parent_class;
};
G_DEFINE_TYPE(OneLineRenderer, one_line_renderer, GTK_TYPE_CELL_RENDERER_TEXT)

void one_line_renderer_get_size(GtkCellRenderer* cell, GtkWidget* widget, GdkRectangle* area,
                                gint* x_offset, gint* y_offset, gint* width, gint* height) {
  gint fixed_width = -1;
  gint fixed_height = -1;
  gtk_cell_renderer_get_fixed_size(cell, &fixed_width, &fixed_height);
  if (fixed_width < 0 || fixed_height < 0) {
    GTK_CELL_RENDERER_CLASS(one_line_renderer_parent_class)
        ->get_size(cell, widget, area, x_offset, y_offset, width, height);
    return;
  }
  if (x_offset) *x_offset = 0;
  if (y_offset) *y_offset = 0;
  if (width) *width = fixed_width;
  if (height) *height = fixed_height;
}

void one_line_renderer_class_init(OneLineRendererClass* renderer_class) {
  GTK_CELL_RENDERER_CLASS(renderer_class)->get_size = one_line_renderer_get_size;
}

void one_line_renderer_init(OneLineRenderer*) {}

// A combo box that is always given a fixed size. GtkComboBox works out its natural size by
// measuring every row of its list at each size request (each model change, selection change
// and show), which with a long list costs more than the rest of start-up; a fixed size replaces
// that natural size anyway, so only the combo's parts are asked for theirs.
struct FixedSizeCombo {
  GtkComboBox parent;
  gboolean lazy_popup;        // the list popup's rows are built when it first opens
  gboolean popup_rows_built;  // they are built
  GCallback change_handler;   // the "changed" handler that a rebuild of the popup must not run
};
struct FixedSizeComboClass {
  GtkComboBoxClass parent_class;
};
G_DEFINE_TYPE(FixedSizeCombo, fixed_size_combo, GTK_TYPE_COMBO_BOX)

void RequestPartSize(GtkWidget* part, gpointer) {
  GtkRequisition requisition;
  gtk_widget_size_request(part, &requisition);
}

void fixed_size_combo_size_request(GtkWidget* widget, GtkRequisition* requisition) {
  gint width = -1;
  gint height = -1;
  gtk_widget_get_size_request(widget, &width, &height);
  if (width <= 0 || height <= 0) {
    GTK_WIDGET_CLASS(fixed_size_combo_parent_class)->size_request(widget, requisition);
    return;
  }
  // The allocation of the button, the frame and the shown row uses their own requests.
  gtk_container_forall(GTK_CONTAINER(widget), RequestPartSize, nullptr);
  requisition->width = width;
  requisition->height = height;
}

void fixed_size_combo_class_init(FixedSizeComboClass* combo_class) {
  GTK_WIDGET_CLASS(combo_class)->size_request = fixed_size_combo_size_request;
}

void fixed_size_combo_init(FixedSizeCombo*) {}

FixedSizeCombo* AsFixedSizeCombo(gpointer widget) {
  return G_TYPE_CHECK_INSTANCE_TYPE(widget, fixed_size_combo_get_type())
             ? reinterpret_cast<FixedSizeCombo*>(widget)
             : nullptr;
}

// The list popup of a long combo box (a tree view over the combo's list) builds a node for
// every row whenever it is given a list: for 20,000 families that cost as much as the rest of
// start-up. So until the popup first opens, the combo's list is given to it with its rows
// hidden, and it holds none; when it opens, it is given the list again, rows and all.
bool PopupRowsPending(GtkComboBox* combo) {
  FixedSizeCombo* self = AsFixedSizeCombo(combo);
  return self && self->lazy_popup && !self->popup_rows_built;
}

// Gives a combo box a new list; a popup that has not opened yet gets none of its rows.
void SetComboList(GtkComboBox* combo, ItemList* list) {
  if (!PopupRowsPending(combo)) {
    gtk_combo_box_set_model(combo, GTK_TREE_MODEL(list));
    return;
  }
  list->rows_hidden = TRUE;
  gtk_combo_box_set_model(combo, GTK_TREE_MODEL(list));
  list->rows_hidden = FALSE;
  // The combo box made its button insensitive on finding no first row; switching the
  // sensitivity rule away and back makes it look at the rows again.
  gtk_combo_box_set_button_sensitivity(combo, GTK_SENSITIVITY_ON);
  gtk_combo_box_set_button_sensitivity(combo, GTK_SENSITIVITY_AUTO);
}

// A mouse press opens the list popup from GTK's own handler of the combo's button, which runs
// before any handler connected later; an emission hook runs before all handlers.
gboolean BuildPopupRowsOnPress(GSignalInvocationHint*, guint count, const GValue* values,
                               gpointer) {
  if (count == 0) return TRUE;
  gpointer instance = g_value_peek_pointer(&values[0]);
  if (!GTK_IS_WIDGET(instance)) return TRUE;
  for (GtkWidget* widget = GTK_WIDGET(instance); widget; widget = gtk_widget_get_parent(widget)) {
    if (AsFixedSizeCombo(widget)) {
      BuildPopupRows(GTK_COMBO_BOX(widget));
      break;
    }
  }
  return TRUE;  // stay installed
}

// The keyboard and accessibility open the popup through the "popup" signal; a popup shown any
// other way gets its rows as it appears.
void BuildPopupRowsOnPopup(GtkComboBox* combo, gpointer) { BuildPopupRows(combo); }
void BuildPopupRowsWhenShown(GObject* combo, GParamSpec*, gpointer) {
  gboolean shown = FALSE;
  g_object_get(combo, "popup-shown", &shown, nullptr);
  if (shown) BuildPopupRows(GTK_COMBO_BOX(combo));
}

void ShowTextColumn(GtkCellLayout* layout, GtkCellRenderer* renderer) {
  gtk_cell_layout_pack_start(layout, renderer, TRUE);
  gtk_cell_layout_set_attributes(layout, renderer, "text", 0, nullptr);
}

}  // namespace

void BuildPopupRows(GtkComboBox* combo) {
  if (!PopupRowsPending(combo)) return;
  FixedSizeCombo* self = AsFixedSizeCombo(combo);
  self->popup_rows_built = TRUE;
  GtkTreeModel* model = gtk_combo_box_get_model(combo);
  if (!model) return;
  g_object_ref(model);
  // The same list and selection again: no change that anyone is told of.
  const int active = gtk_combo_box_get_active(combo);
  g_signal_handlers_block_matched(combo, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                  reinterpret_cast<gpointer>(self->change_handler), nullptr);
  // Through an empty list: unsetting the combo's list leaves its popup holding the old one,
  // and the popup ignores being given the list it holds.
  ItemListPtr empty = NewItemList();
  gtk_combo_box_set_model(combo, GTK_TREE_MODEL(empty.get()));
  gtk_combo_box_set_model(combo, model);
  gtk_combo_box_set_active(combo, active);
  g_signal_handlers_unblock_matched(combo, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                    reinterpret_cast<gpointer>(self->change_handler), nullptr);
  g_object_unref(model);
}

GtkWidget* NewFixedSizeTextCombo() {
  ItemListPtr list = NewItemList();
  GtkWidget* combo =
      GTK_WIDGET(g_object_new(fixed_size_combo_get_type(), "model", list.get(), nullptr));
  ShowTextColumn(GTK_CELL_LAYOUT(combo), gtk_cell_renderer_text_new());
  return combo;
}

void UseOneLineRows(GtkComboBox* combo_box, GCallback change_handler) {
  GtkCellLayout* layout = GTK_CELL_LAYOUT(combo_box);
  GtkCellRenderer* renderer =
      GTK_CELL_RENDERER(g_object_new(one_line_renderer_get_type(), nullptr));
  gtk_cell_layout_clear(layout);
  ShowTextColumn(layout, renderer);
  // The row height is that of one line of the font, worked out at the first request; a row
  // asks for no width of its own, so the list popup takes the width of the combo box.
  gtk_cell_renderer_set_fixed_size(renderer, 1, -1);
  gtk_cell_renderer_text_set_fixed_height_from_font(GTK_CELL_RENDERER_TEXT(renderer), 1);
  // A long list's popup gets its rows when it first opens.
  if (FixedSizeCombo* combo = AsFixedSizeCombo(combo_box)) {
    static const gulong press_hook =
        g_signal_add_emission_hook(g_signal_lookup("button-press-event", GTK_TYPE_WIDGET), 0,
                                   BuildPopupRowsOnPress, nullptr, nullptr);
    (void)press_hook;
    combo->lazy_popup = TRUE;
    combo->change_handler = change_handler;
    g_signal_connect(combo, "popup", G_CALLBACK(BuildPopupRowsOnPopup), nullptr);
    g_signal_connect(combo, "notify::popup-shown", G_CALLBACK(BuildPopupRowsWhenShown), nullptr);
  }
}

const std::vector<std::string>& ComboItemTexts(GtkComboBox* combo) {
  return *ItemsOf(combo)->texts;
}

void AppendComboItems(GtkComboBox* combo, const std::vector<std::string>& texts) {
  AppendRows(ItemsOf(combo), texts);
}

void SetComboItems(GtkComboBox* combo, const std::vector<std::string>& texts) {
  ItemListPtr list = NewItemList(texts);
  SetComboList(combo, list.get());
}

}  // namespace vorlax::gui
