// The widget table over GTK 2 widgets, and the signal callbacks that queue application events.
#include <gtk/gtk.h>

#include <map>
#include <memory>

#include "app/display_font.h"
#include "app/events.h"
#include "app/text.h"
#include "app/widget_ids.h"
#include "app/widgets.h"
#include "views/line_reader.h"

namespace vorlax {
namespace {

struct WidgetRecord {
  WidgetKind kind;
  GtkWidget* widget;
  GtkWidget* outer;
};

std::map<int, WidgetRecord>& Table() {
  static std::map<int, WidgetRecord> table;
  return table;
}

const WidgetRecord* Find(int number) {
  auto it = Table().find(number);
  return it == Table().end() ? nullptr : &it->second;
}

const WidgetRecord* FindKind(int number, WidgetKind kind) {
  const WidgetRecord* record = Find(number);
  return record && record->kind == kind ? record : nullptr;
}

gpointer NumberData(int number) { return GINT_TO_POINTER(number); }

void Queue(gpointer data, int type) {
  AppEvent event;
  event.kind = kEventWidget;
  event.object = GPOINTER_TO_INT(data);
  event.type = type;
  QueueEvent(event);
}

void OnPlain(GtkWidget*, gpointer data) { Queue(data, kEventPlain); }
void OnChange(GtkWidget*, gpointer data) { Queue(data, kEventChange); }
void OnBufferChanged(GtkTextBuffer*, gpointer data) { Queue(data, kEventPlain); }
gboolean OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer data) {
  Queue(data, kEventFocusGained);
  return FALSE;
}
gboolean OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer data) {
  Queue(data, kEventFocusLost);
  return FALSE;
}
void OnSwitchPage(GtkNotebook*, gpointer, guint, gpointer) { Queue(NumberData(kMainPanel), kEventPlain); }

// A big file goes into its view a piece at a time, from the main loop, so that the window
// keeps handling input and painting while a file of many megabytes is shown. The pieces run
// after input and redraws but before the view's own layout work, so the text is in soon.
constexpr size_t kViewFillPiece = size_t{256} << 10;
constexpr int kViewFillPriority = GDK_PRIORITY_REDRAW + 2;
constexpr char kViewFillKey[] = "vorlax-view-fill";

struct ViewFill {
  GtkWidget* view = nullptr;
  std::unique_ptr<FileViewText> text;  // the pieces still to come
  guint source = 0;
};

ViewFill* PendingFill(GtkWidget* view) {
  return static_cast<ViewFill*>(g_object_get_data(G_OBJECT(view), kViewFillKey));
}

void InsertAtEnd(GtkWidget* view, const std::string& latin9) {
  if (latin9.empty()) return;
  const std::string utf8 = ToUtf8(latin9);
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
  GtkTextIter end;
  gtk_text_buffer_get_end_iter(buffer, &end);
  gtk_text_buffer_insert(buffer, &end, utf8.data(), static_cast<gint>(utf8.size()));
}

// Ends a fill: when it is complete, when its view goes, or with the view's data at the end.
void EndFill(gpointer data) {
  std::unique_ptr<ViewFill> fill(static_cast<ViewFill*>(data));
  if (fill->source != 0) g_source_remove(fill->source);
}

// Puts the next piece in; true while more are to come.
bool FillOnePiece(ViewFill& fill) {
  InsertAtEnd(fill.view, fill.text->Next(kViewFillPiece));
  return !fill.text->Done();
}

gboolean FillNextPiece(gpointer data) {
  ViewFill* fill = static_cast<ViewFill*>(data);
  if (FillOnePiece(*fill)) return G_SOURCE_CONTINUE;
  fill->source = 0;
  g_object_set_data(G_OBJECT(fill->view), kViewFillKey, nullptr);  // ends it
  return G_SOURCE_REMOVE;
}

// Puts the rest of a pending fill in now (text appended later comes after it).
void CompleteFill(GtkWidget* view) {
  ViewFill* fill = PendingFill(view);
  if (!fill) return;
  while (FillOnePiece(*fill)) {
  }
  g_object_set_data(G_OBJECT(view), kViewFillKey, nullptr);
}

void OnFilledViewDestroyed(GtkWidget* view, gpointer) {
  g_object_set_data(G_OBJECT(view), kViewFillKey, nullptr);
}

// Puts the first piece in now and the rest from the main loop.
void FillView(GtkWidget* view, std::unique_ptr<FileViewText> text) {
  auto fill = std::make_unique<ViewFill>();
  fill->view = view;
  fill->text = std::move(text);
  if (!FillOnePiece(*fill)) return;
  fill->source = g_idle_add_full(kViewFillPriority, FillNextPiece, fill.get(), nullptr);
  g_signal_connect(view, "destroy", G_CALLBACK(OnFilledViewDestroyed), nullptr);
  g_object_set_data_full(G_OBJECT(view), kViewFillKey, fill.release(), EndFill);
}

void OnDestroyed(GtkWidget* widget, gpointer data) {
  int number = GPOINTER_TO_INT(data);
  auto it = Table().find(number);
  if (it != Table().end() && (it->second.widget == widget || it->second.outer == widget))
    Table().erase(it);
}

GtkNotebook* Panel() {
  const WidgetRecord* record = FindKind(kMainPanel, WidgetKind::kTabContainer);
  return record ? GTK_NOTEBOOK(record->widget) : nullptr;
}

int ComboIndexOf(GtkComboBox* combo, const std::string& utf8) {
  GtkTreeModel* model = gtk_combo_box_get_model(combo);
  GtkTreeIter iter;
  int index = 0;
  for (gboolean ok = gtk_tree_model_get_iter_first(model, &iter); ok;
       ok = gtk_tree_model_iter_next(model, &iter), ++index) {
    gchar* item = nullptr;
    gtk_tree_model_get(model, &iter, 0, &item, -1);
    bool equal = item && utf8 == item;
    g_free(item);
    if (equal) return index;
  }
  return -1;
}

void SetComboIndex(GtkComboBox* combo, int index) {
  GtkTreeModel* model = gtk_combo_box_get_model(combo);
  int count = gtk_tree_model_iter_n_children(model, nullptr);
  // An index beyond the items means "none": GTK would emit "changed" without selecting.
  if (index < 0 || index >= count) index = -1;
  gtk_combo_box_set_active(combo, index);
}

std::string LabelOf(GtkWidget* widget) {
  const gchar* text = nullptr;
  if (GTK_IS_FRAME(widget))
    text = gtk_frame_get_label(GTK_FRAME(widget));
  else if (GTK_IS_BUTTON(widget))
    text = gtk_button_get_label(GTK_BUTTON(widget));
  else if (GTK_IS_LABEL(widget))
    text = gtk_label_get_text(GTK_LABEL(widget));
  return text ? FromUtf8Lossy(text) : std::string();
}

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

struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using ItemListPtr = std::unique_ptr<ItemList, ObjectUnref>;

// A new list of `texts` (program text), before any view watches it: no row signals.
ItemListPtr NewItemList(const std::vector<std::string>& texts = {}) {
  ItemListPtr list(reinterpret_cast<ItemList*>(g_object_new(item_list_get_type(), nullptr)));
  list->texts->reserve(texts.size());
  for (const std::string& text : texts) list->texts->push_back(ToUtf8(text));
  return list;
}

// Appends rows at the end, telling the views that watch the list of each one.
void AppendRows(ItemList* list, const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    list->texts->push_back(ToUtf8(text));
    GtkTreeIter iter;
    PointAt(list, &iter, RowCount(list) - 1);
    GtkTreePath* path = gtk_tree_path_new_from_indices(RowCount(list) - 1, -1);
    gtk_tree_model_row_inserted(GTK_TREE_MODEL(list), path, &iter);
    gtk_tree_path_free(path);
  }
}

// Removes every row, the last first, so that no remaining row changes its number.
void RemoveAllRows(ItemList* list) {
  while (!list->texts->empty()) {
    list->texts->pop_back();
    GtkTreePath* path = gtk_tree_path_new_from_indices(RowCount(list), -1);
    gtk_tree_model_row_deleted(GTK_TREE_MODEL(list), path);
    gtk_tree_path_free(path);
  }
}

ItemList* ItemsOf(GtkComboBox* combo) { return AsItemList(gtk_combo_box_get_model(combo)); }

// Takes a combo box's list away from it while the list is rebuilt, and gives it back at the
// end of the scope: a combo box watching its list updates its view for every row.
class DetachedList {
 public:
  explicit DetachedList(GtkComboBox* combo)
      : combo_(combo), model_(GTK_TREE_MODEL(g_object_ref(gtk_combo_box_get_model(combo)))) {
    gtk_combo_box_set_model(combo_, nullptr);
  }
  ~DetachedList() {
    gtk_combo_box_set_model(combo_, model_);
    g_object_unref(model_);
  }
  DetachedList(const DetachedList&) = delete;
  DetachedList& operator=(const DetachedList&) = delete;
  ItemList* list() const { return AsItemList(model_); }

 private:
  GtkComboBox* combo_;
  GtkTreeModel* model_;
};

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

void BuildPopupRows(GtkComboBox* combo) {
  if (!PopupRowsPending(combo)) return;
  AsFixedSizeCombo(combo)->popup_rows_built = TRUE;
  GtkTreeModel* model = gtk_combo_box_get_model(combo);
  if (!model) return;
  g_object_ref(model);
  // The same list and selection again: no change that anyone is told of.
  const int active = gtk_combo_box_get_active(combo);
  g_signal_handlers_block_matched(combo, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                  reinterpret_cast<gpointer>(OnChange), nullptr);
  // Through an empty list: unsetting the combo's list leaves its popup holding the old one,
  // and the popup ignores being given the list it holds.
  ItemListPtr empty = NewItemList();
  gtk_combo_box_set_model(combo, GTK_TREE_MODEL(empty.get()));
  gtk_combo_box_set_model(combo, model);
  gtk_combo_box_set_active(combo, active);
  g_signal_handlers_unblock_matched(combo, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                    reinterpret_cast<gpointer>(OnChange), nullptr);
  g_object_unref(model);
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

GtkWidget* NewFixedSizeTextCombo() {
  ItemListPtr list = NewItemList();
  GtkWidget* combo =
      GTK_WIDGET(g_object_new(fixed_size_combo_get_type(), "model", list.get(), nullptr));
  ShowTextColumn(GTK_CELL_LAYOUT(combo), gtk_cell_renderer_text_new());
  return combo;
}

void UseOneLineRows(int number) {
  const WidgetRecord* record = FindKind(number, WidgetKind::kComboBox);
  if (!record) return;
  GtkCellLayout* layout = GTK_CELL_LAYOUT(record->widget);
  GtkCellRenderer* renderer =
      GTK_CELL_RENDERER(g_object_new(one_line_renderer_get_type(), nullptr));
  gtk_cell_layout_clear(layout);
  ShowTextColumn(layout, renderer);
  // The row height is that of one line of the font, worked out at the first request; a row
  // asks for no width of its own, so the list popup takes the width of the combo box.
  gtk_cell_renderer_set_fixed_size(renderer, 1, -1);
  gtk_cell_renderer_text_set_fixed_height_from_font(GTK_CELL_RENDERER_TEXT(renderer), 1);
  // A long list's popup gets its rows when it first opens.
  if (FixedSizeCombo* combo = AsFixedSizeCombo(record->widget)) {
    static const gulong press_hook =
        g_signal_add_emission_hook(g_signal_lookup("button-press-event", GTK_TYPE_WIDGET), 0,
                                   BuildPopupRowsOnPress, nullptr, nullptr);
    (void)press_hook;
    combo->lazy_popup = TRUE;
    g_signal_connect(combo, "popup", G_CALLBACK(BuildPopupRowsOnPopup), nullptr);
    g_signal_connect(combo, "notify::popup-shown", G_CALLBACK(BuildPopupRowsWhenShown), nullptr);
  }
}

void RegisterWidget(int number, WidgetKind kind, GtkWidget* widget, GtkWidget* outer) {
  // Two widgets under one number would leave the first unreachable: a fault in the caller.
  if (!Table().emplace(number, WidgetRecord{kind, widget, outer ? outer : widget}).second)
    g_error("widget number %d is registered twice", number);
  gpointer data = NumberData(number);
  switch (kind) {
    case WidgetKind::kButton:
      g_signal_connect(widget, "clicked", G_CALLBACK(OnPlain), data);
      break;
    case WidgetKind::kCheckBox:
      g_signal_connect(widget, "toggled", G_CALLBACK(OnPlain), data);
      break;
    case WidgetKind::kComboBox:
      g_signal_connect(widget, "changed", G_CALLBACK(OnChange), data);
      break;
    case WidgetKind::kTextEntry:
      g_signal_connect(widget, "changed", G_CALLBACK(OnChange), data);
      g_signal_connect(widget, "focus-in-event", G_CALLBACK(OnFocusIn), data);
      g_signal_connect(widget, "focus-out-event", G_CALLBACK(OnFocusOut), data);
      break;
    case WidgetKind::kScrollBar:
      g_signal_connect(widget, "value-changed", G_CALLBACK(OnPlain), data);
      break;
    case WidgetKind::kTabContainer:
      g_signal_connect(widget, "switch-page", G_CALLBACK(OnSwitchPage), nullptr);
      break;
    case WidgetKind::kTextView:
      g_signal_connect(gtk_text_view_get_buffer(GTK_TEXT_VIEW(widget)), "changed",
                       G_CALLBACK(OnBufferChanged), data);
      break;
    default:
      break;
  }
  g_signal_connect(outer ? outer : widget, "destroy", G_CALLBACK(OnDestroyed), data);
}

bool HasWidget(int number) { return Find(number) != nullptr; }

GtkWidget* WidgetHandle(int number) {
  const WidgetRecord* record = Find(number);
  return record ? record->widget : nullptr;
}

GtkWidget* OuterHandle(int number) {
  const WidgetRecord* record = Find(number);
  return record ? record->outer : nullptr;
}

void ForgetAllWidgets() { Table().clear(); }

std::string GetText(int number) {
  const WidgetRecord* record = Find(number);
  if (!record) return "";
  switch (record->kind) {
    case WidgetKind::kTextEntry:
      return FromUtf8Lossy(gtk_entry_get_text(GTK_ENTRY(record->widget)));
    case WidgetKind::kComboBox: {
      GtkComboBox* combo = GTK_COMBO_BOX(record->widget);
      int active = gtk_combo_box_get_active(combo);
      const std::vector<std::string>& texts = *ItemsOf(combo)->texts;
      if (active < 0 || active >= static_cast<int>(texts.size())) return "";
      return FromUtf8Lossy(texts[static_cast<size_t>(active)]);
    }
    case WidgetKind::kFrame:
    case WidgetKind::kButton:
    case WidgetKind::kCheckBox:
    case WidgetKind::kStaticText:
      return LabelOf(record->widget);
    default:
      return "";
  }
}

std::string GetUtf8Text(int number) {
  const WidgetRecord* record = Find(number);
  if (record && record->kind == WidgetKind::kTextEntry)
    return gtk_entry_get_text(GTK_ENTRY(record->widget));
  return ToUtf8(GetText(number));
}

void SetText(int number, const std::string& text) {
  const WidgetRecord* record = Find(number);
  if (!record) return;
  std::string utf8 = ToUtf8(text);
  switch (record->kind) {
    case WidgetKind::kTextEntry:
      // A text set by the program raises no event.
      g_signal_handlers_block_by_func(record->widget, reinterpret_cast<gpointer>(OnChange),
                                      NumberData(number));
      gtk_entry_set_text(GTK_ENTRY(record->widget), utf8.c_str());
      g_signal_handlers_unblock_by_func(record->widget, reinterpret_cast<gpointer>(OnChange),
                                        NumberData(number));
      break;
    case WidgetKind::kComboBox: {
      GtkComboBox* combo = GTK_COMBO_BOX(record->widget);
      SetComboIndex(combo, ComboIndexOf(combo, utf8));
      break;
    }
    case WidgetKind::kFrame:
      gtk_frame_set_label(GTK_FRAME(record->widget), utf8.c_str());
      break;
    case WidgetKind::kButton:
    case WidgetKind::kCheckBox:
      gtk_button_set_label(GTK_BUTTON(record->widget), utf8.c_str());
      break;
    case WidgetKind::kStaticText:
      gtk_label_set_text(GTK_LABEL(record->widget), utf8.c_str());
      break;
    default:
      break;
  }
}

int GetState(int number) {
  const WidgetRecord* record = Find(number);
  if (!record) return 0;
  switch (record->kind) {
    case WidgetKind::kComboBox:
      return gtk_combo_box_get_active(GTK_COMBO_BOX(record->widget));
    case WidgetKind::kCheckBox:
      return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(record->widget)) ? 1 : 0;
    case WidgetKind::kScrollBar:
      // A fraction left by dragging is dropped.
      return static_cast<int>(gtk_range_get_value(GTK_RANGE(record->widget)));
    case WidgetKind::kTabContainer:
      return gtk_notebook_get_current_page(GTK_NOTEBOOK(record->widget));
    default:
      return 0;
  }
}

void SetState(int number, int state) {
  const WidgetRecord* record = Find(number);
  if (!record) return;
  switch (record->kind) {
    case WidgetKind::kComboBox:
      SetComboIndex(GTK_COMBO_BOX(record->widget), state);
      break;
    case WidgetKind::kCheckBox:
      gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(record->widget), state != 0);
      break;
    case WidgetKind::kScrollBar:
      gtk_range_set_value(GTK_RANGE(record->widget), state);
      break;
    case WidgetKind::kTabContainer: {
      // A page whose child is hidden cannot become current.
      GtkWidget* page = gtk_notebook_get_nth_page(GTK_NOTEBOOK(record->widget), state);
      if (page) gtk_widget_show(page);
      gtk_notebook_set_current_page(GTK_NOTEBOOK(record->widget), state);
      break;
    }
    default:
      break;
  }
}

void AddItem(int number, const std::string& text) {
  const WidgetRecord* record = FindKind(number, WidgetKind::kComboBox);
  if (!record) return;
  // Views are told of single rows from here on; the popup must hold the rows told before.
  BuildPopupRows(GTK_COMBO_BOX(record->widget));
  AppendRows(ItemsOf(GTK_COMBO_BOX(record->widget)), {text});
}

void AddItems(int number, const std::vector<std::string>& texts) {
  const WidgetRecord* record = FindKind(number, WidgetKind::kComboBox);
  if (!record || texts.empty()) return;
  GtkComboBox* combo = GTK_COMBO_BOX(record->widget);
  BuildPopupRows(combo);
  if (gtk_combo_box_get_active(combo) >= 0) {
    AppendRows(ItemsOf(combo), texts);
    return;
  }
  // Without a selection nothing can change, so the list is filled while the combo does not
  // watch it: the combo box would otherwise rebuild its view for every single row.
  DetachedList list(combo);
  AppendRows(list.list(), texts);
}

void ClearItems(int number) {
  const WidgetRecord* record = FindKind(number, WidgetKind::kComboBox);
  if (!record) return;
  GtkComboBox* combo = GTK_COMBO_BOX(record->widget);
  BuildPopupRows(combo);
  // Removing the items while one is selected is one change of the selection: the selection is
  // dropped first (one event), the rows then go without further events (a list popup would
  // report every removed row).
  if (gtk_combo_box_get_active(combo) >= 0) gtk_combo_box_set_active(combo, -1);
  g_signal_handlers_block_by_func(combo, reinterpret_cast<gpointer>(OnChange), NumberData(number));
  RemoveAllRows(ItemsOf(combo));
  g_signal_handlers_unblock_by_func(combo, reinterpret_cast<gpointer>(OnChange),
                                    NumberData(number));
}

void ReplaceItems(int number, const std::vector<std::string>& texts) {
  const WidgetRecord* record = FindKind(number, WidgetKind::kComboBox);
  if (!record) return;
  GtkComboBox* combo = GTK_COMBO_BOX(record->widget);
  // Dropping the selection is the one change event. The items then go into a new list that
  // no view watches, which replaces the old one: clearing the old list would report every
  // removed row.
  if (gtk_combo_box_get_active(combo) >= 0) gtk_combo_box_set_active(combo, -1);
  ItemListPtr list = NewItemList(texts);
  SetComboList(combo, list.get());
}

int ItemCount(int number) {
  const WidgetRecord* record = FindKind(number, WidgetKind::kComboBox);
  if (!record) return 0;
  return gtk_tree_model_iter_n_children(gtk_combo_box_get_model(GTK_COMBO_BOX(record->widget)),
                                        nullptr);
}

std::vector<std::string> Items(int number) {
  std::vector<std::string> items;
  const WidgetRecord* record = FindKind(number, WidgetKind::kComboBox);
  if (!record) return items;
  GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(record->widget));
  GtkTreeIter iter;
  for (gboolean ok = gtk_tree_model_get_iter_first(model, &iter); ok;
       ok = gtk_tree_model_iter_next(model, &iter)) {
    gchar* item = nullptr;
    gtk_tree_model_get(model, &iter, 0, &item, -1);
    items.push_back(item ? FromUtf8Lossy(item) : std::string());
    g_free(item);
  }
  return items;
}

int TabCount() {
  GtkNotebook* panel = Panel();
  return panel ? gtk_notebook_get_n_pages(panel) : 0;
}

std::string TabLabel(int index) {
  GtkNotebook* panel = Panel();
  if (!panel) return "";
  GtkWidget* page = gtk_notebook_get_nth_page(panel, index);
  if (!page) return "";
  const gchar* text = gtk_notebook_get_tab_label_text(panel, page);
  return text ? FromUtf8Lossy(text) : std::string();
}

int AppendTab(const std::string& label) {
  GtkNotebook* panel = Panel();
  if (!panel) return -1;
  GtkWidget* page = gtk_fixed_new();
  gtk_widget_show(page);
  GtkWidget* tab_label = gtk_label_new(ToUtf8(label).c_str());
  return gtk_notebook_append_page(panel, page, tab_label);
}

void RemoveTab(int index) {
  GtkNotebook* panel = Panel();
  if (!panel || index < 0 || index >= gtk_notebook_get_n_pages(panel)) return;
  gtk_notebook_remove_page(panel, index);
}

GtkWidget* TabPage(int index) {
  GtkNotebook* panel = Panel();
  return panel ? gtk_notebook_get_nth_page(panel, index) : nullptr;
}

void AppendViewLines(int number, const std::vector<std::string>& lines) {
  const WidgetRecord* record = FindKind(number, WidgetKind::kTextView);
  if (!record || lines.empty()) return;
  CompleteFill(record->widget);
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(record->widget));
  // The lines are joined first and inserted once: the same text as line-by-line appending, at a
  // fraction of the cost.
  InsertAtEnd(record->widget, ViewTextToAppend(gtk_text_buffer_get_char_count(buffer) > 0, lines));
}

void AppendViewLine(int number, const std::string& line) { AppendViewLines(number, {line}); }

void AppendFileLines(int number, const std::string& path, size_t limit) {
  const WidgetRecord* record = FindKind(number, WidgetKind::kTextView);
  if (!record) return;
  std::string content;
  bool complete = true;
  std::string error;
  switch (ReadTextFile(ToSystem(path), limit, content, complete, error)) {
    case ReadResult::kRead: {
      CompleteFill(record->widget);
      GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(record->widget));
      FillView(record->widget,
               std::make_unique<FileViewText>(std::move(content), complete, limit,
                                              gtk_text_buffer_get_char_count(buffer) > 0));
      break;
    }
    case ReadResult::kMissing:
      break;
    case ReadResult::kUnreadable:
      AppendViewLine(number, "\"" + path + "\" could not be read: " + error);
      break;
  }
}

bool ViewBeingFilled(int number) {
  const WidgetRecord* record = FindKind(number, WidgetKind::kTextView);
  return record && PendingFill(record->widget);
}

std::string ViewText(int number) {
  const WidgetRecord* record = FindKind(number, WidgetKind::kTextView);
  if (!record) return "";
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(record->widget));
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  std::string result = FromUtf8Lossy(text);
  g_free(text);
  return result;
}

void CreateTextView(int number, int tab_index, int x, int y, int width, int height) {
  GtkWidget* page = TabPage(tab_index);
  if (!page || !GTK_IS_FIXED(page)) return;
  GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_AUTOMATIC,
                                 GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_ETCHED_IN);
  GtkWidget* view = gtk_text_view_new();
  gtk_text_view_set_editable(GTK_TEXT_VIEW(view), FALSE);
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_NONE);
  if (const PangoFontDescription* font = DisplayFont())
    gtk_widget_modify_font(view, const_cast<PangoFontDescription*>(font));
  gtk_container_add(GTK_CONTAINER(scrolled), view);
  gtk_widget_set_size_request(scrolled, width, height);
  gtk_fixed_put(GTK_FIXED(page), scrolled, x, y);
  gtk_widget_show_all(scrolled);
  RegisterWidget(number, WidgetKind::kTextView, view, scrolled);
}

void SetScrollMaximum(int number, int maximum) {
  const WidgetRecord* record = FindKind(number, WidgetKind::kScrollBar);
  if (!record) return;
  // Changing the range moves the bar only when it no longer fits (GTK clamps then).
  gtk_range_set_range(GTK_RANGE(record->widget), 0, maximum);
}

int ScrollMaximum(int number) {
  const WidgetRecord* record = FindKind(number, WidgetKind::kScrollBar);
  if (!record) return 0;
  return static_cast<int>(gtk_adjustment_get_upper(gtk_range_get_adjustment(GTK_RANGE(record->widget))));
}

void SetImagePicture(int number, GdkPixbuf* picture) {
  const WidgetRecord* record = FindKind(number, WidgetKind::kImage);
  if (record) gtk_image_set_from_pixbuf(GTK_IMAGE(record->widget), picture);
}

}  // namespace vorlax
