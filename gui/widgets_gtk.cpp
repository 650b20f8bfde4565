// SPDX-License-Identifier: GPL-2.0-or-later
// The widget table over GTK 2 widgets, and the signal callbacks that queue application events.
#include <gtk/gtk.h>

#include <algorithm>
#include <map>
#include <memory>

#include "base/shown_path.h"
#include "base/text.h"
#include "base/widget_ids.h"
#include "gui/combo_list.h"
#include "gui/display_font.h"
#include "gui/events.h"
#include "gui/widgets.h"
#include "models/line_reader.h"

namespace vorlax::gui {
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
void OnSwitchPage(GtkNotebook*, gpointer, guint, gpointer) {
  Queue(NumberData(kMainPanel), kEventPlain);
}

// A big file goes into its view a piece at a time, from the main loop, so that the window
// keeps handling input and painting while a file of many megabytes is shown. The pieces run
// after input and redraws but before the view's own layout work, so the text is in soon.
constexpr size_t kViewFillPiece = size_t{256} << 10;
constexpr int kViewFillPriority = GDK_PRIORITY_REDRAW + 2;

struct ViewFill {
  GtkWidget* view = nullptr;
  std::unique_ptr<FileViewText> text;  // the pieces still to come
  guint source = 0;
  std::vector<LineSpan> marks;  // marked lines, also those still to come
};

ViewFill* PendingFill(GtkWidget* view) {
  return static_cast<ViewFill*>(g_object_get_data(G_OBJECT(view), kViewFillDataKey));
}

void InsertAtEnd(GtkWidget* view, const std::string& utf8) {
  if (utf8.empty()) return;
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

// The tag of marked lines: the whole line on a light red.
GtkTextTag* MarkTag(GtkTextBuffer* buffer) {
  GtkTextTag* tag =
      gtk_text_tag_table_lookup(gtk_text_buffer_get_tag_table(buffer), kMarkedLineTag);
  if (!tag)
    tag = gtk_text_buffer_create_tag(buffer, kMarkedLineTag, "paragraph-background", "#FFC8C8",
                                     "background", "#FFC8C8", nullptr);
  return tag;
}

// Marks the lines of `marks` from line `from` on that the view holds whole (the last line is
// whole only when nothing more is to come: text put in after a marked end would take its mark).
void ApplyMarks(GtkWidget* view, const std::vector<LineSpan>& marks, size_t from, bool all_in) {
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
  const size_t lines = static_cast<size_t>(gtk_text_buffer_get_line_count(buffer));
  const size_t whole = all_in ? lines : lines - 1;
  GtkTextTag* tag = nullptr;
  for (const LineSpan& span : marks) {
    const size_t first = std::max(span.first, from);
    const size_t last = std::min(span.last, whole == 0 ? 0 : whole - 1);
    if (whole == 0 || first > last) continue;
    if (!tag) tag = MarkTag(buffer);
    GtkTextIter start, end;
    gtk_text_buffer_get_iter_at_line(buffer, &start, static_cast<gint>(first));
    gtk_text_buffer_get_iter_at_line(buffer, &end, static_cast<gint>(last));
    if (!gtk_text_iter_ends_line(&end)) gtk_text_iter_forward_to_line_end(&end);
    gtk_text_buffer_apply_tag(buffer, tag, &start, &end);
  }
}

// Puts the next piece in; true while more are to come.
bool FillOnePiece(ViewFill& fill) {
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(fill.view));
  // The last line before the piece may have been open: it is marked now when due.
  const size_t from = static_cast<size_t>(gtk_text_buffer_get_line_count(buffer)) - 1;
  // A file's bytes are taken as ISO-8859-15.
  InsertAtEnd(fill.view, Latin9ToUtf8(fill.text->Next(kViewFillPiece)));
  const bool more = !fill.text->Done();
  if (!fill.marks.empty()) ApplyMarks(fill.view, fill.marks, from, !more);
  return more;
}

gboolean FillNextPiece(gpointer data) {
  ViewFill* fill = static_cast<ViewFill*>(data);
  if (FillOnePiece(*fill)) return G_SOURCE_CONTINUE;
  fill->source = 0;
  g_object_set_data(G_OBJECT(fill->view), kViewFillDataKey, nullptr);  // ends it
  return G_SOURCE_REMOVE;
}

// Puts the rest of a pending fill in now (text appended later comes after it).
void CompleteFill(GtkWidget* view) {
  ViewFill* fill = PendingFill(view);
  if (!fill) return;
  while (FillOnePiece(*fill)) {
  }
  g_object_set_data(G_OBJECT(view), kViewFillDataKey, nullptr);
}

void OnFilledViewDestroyed(GtkWidget* view, gpointer) {
  g_object_set_data(G_OBJECT(view), kViewFillDataKey, nullptr);
}

// Puts the first piece in now and the rest from the main loop.
void FillView(GtkWidget* view, std::unique_ptr<FileViewText> text) {
  auto fill = std::make_unique<ViewFill>();
  fill->view = view;
  fill->text = std::move(text);
  if (!FillOnePiece(*fill)) return;
  fill->source = g_idle_add_full(kViewFillPriority, FillNextPiece, fill.get(), nullptr);
  // Once for the view, however often it is filled again (a reloaded file).
  if (!g_signal_handler_find(view, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                             reinterpret_cast<gpointer>(OnFilledViewDestroyed), nullptr))
    g_signal_connect(view, "destroy", G_CALLBACK(OnFilledViewDestroyed), nullptr);
  g_object_set_data_full(G_OBJECT(view), kViewFillDataKey, fill.release(), EndFill);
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

namespace {

// The tab labels of the main panel, in page order, as AppendTab and RemoveTab leave them (the
// only ways pages come and go): asking the notebook walks its list of pages for each one, and
// a look over every label for each of thousands of new tabs made that quadratic.
struct TabLabelList {
  GtkNotebook* panel = nullptr;
  std::vector<std::string> labels;
};

TabLabelList& TheTabLabels() {
  static TabLabelList list;
  return list;
}

std::vector<std::string>& TabLabels() {
  TabLabelList& list = TheTabLabels();
  GtkNotebook* panel = Panel();
  if (list.panel != panel) {  // a new window: read once from the notebook
    list.panel = panel;
    list.labels.clear();
    const int pages = panel ? gtk_notebook_get_n_pages(panel) : 0;
    for (int index = 0; index < pages; ++index) {
      const gchar* text =
          gtk_notebook_get_tab_label_text(panel, gtk_notebook_get_nth_page(panel, index));
      list.labels.push_back(text ? std::string(text) : std::string());
    }
  }
  return list.labels;
}

}  // namespace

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
  else if (GTK_IS_BUTTON(widget) && GTK_IS_LABEL(gtk_bin_get_child(GTK_BIN(widget))))
    text = gtk_label_get_text(GTK_LABEL(gtk_bin_get_child(GTK_BIN(widget))));  // without "_"
  else if (GTK_IS_BUTTON(widget))
    text = gtk_button_get_label(GTK_BUTTON(widget));
  else if (GTK_IS_LABEL(widget))
    text = gtk_label_get_text(GTK_LABEL(widget));
  return text ? std::string(text) : std::string();
}

}  // namespace

void UseOneLineRows(int number) {
  const WidgetRecord* record = FindKind(number, WidgetKind::kComboBox);
  if (record) UseOneLineRows(GTK_COMBO_BOX(record->widget), G_CALLBACK(OnChange));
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

GtkWidget* WidgetHandle(int number) {
  const WidgetRecord* record = Find(number);
  return record ? record->widget : nullptr;
}

void ForgetAllWidgets() {
  Table().clear();
  TheTabLabels() = TabLabelList();
}

std::string GetText(int number) {
  const WidgetRecord* record = Find(number);
  if (!record) return "";
  switch (record->kind) {
    case WidgetKind::kTextEntry:
      return gtk_entry_get_text(GTK_ENTRY(record->widget));
    case WidgetKind::kComboBox: {
      GtkComboBox* combo = GTK_COMBO_BOX(record->widget);
      int active = gtk_combo_box_get_active(combo);
      const std::vector<std::string>& texts = ComboItemTexts(combo);
      if (active < 0 || active >= static_cast<int>(texts.size())) return "";
      return texts[static_cast<size_t>(active)];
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

void SetText(int number, const std::string& text) {
  const WidgetRecord* record = Find(number);
  if (!record) return;
  std::string utf8 = DisplayForm(text);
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
      // A page whose child is hidden cannot become current. (GTK takes a negative number for
      // the last page: no tab has one.)
      GtkWidget* page =
          state >= 0 ? gtk_notebook_get_nth_page(GTK_NOTEBOOK(record->widget), state) : nullptr;
      if (!page) break;
      gtk_widget_show(page);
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
  AppendComboItems(GTK_COMBO_BOX(record->widget), {text});
}

void ReplaceItems(int number, const std::vector<std::string>& texts) {
  const WidgetRecord* record = FindKind(number, WidgetKind::kComboBox);
  if (!record) return;
  GtkComboBox* combo = GTK_COMBO_BOX(record->widget);
  // Dropping the selection is the one change event. The items then go into a new list that
  // no view watches, which replaces the old one: clearing the old list would report every
  // removed row.
  if (gtk_combo_box_get_active(combo) >= 0) gtk_combo_box_set_active(combo, -1);
  SetComboItems(combo, texts);
}

int TabCount() { return static_cast<int>(TabLabels().size()); }

std::string TabLabel(int index) {
  const std::vector<std::string>& labels = TabLabels();
  return index >= 0 && index < static_cast<int>(labels.size()) ? labels[index] : "";
}

int AppendTab(const std::string& label, bool mnemonic) {
  GtkNotebook* panel = Panel();
  if (!panel) return -1;
  std::vector<std::string>& labels = TabLabels();
  GtkWidget* page = gtk_fixed_new();
  gtk_widget_show(page);
  const std::string utf8 = DisplayForm(label);
  GtkWidget* tab_label =
      mnemonic ? gtk_label_new_with_mnemonic(utf8.c_str()) : gtk_label_new(utf8.c_str());
  const int index = gtk_notebook_append_page(panel, page, tab_label);
  // As given (a file name keeps its bytes, which the tab shows in their display form); a
  // mnemonic's label as the notebook tells it, without its underscore.
  if (index >= 0)
    labels.push_back(mnemonic ? std::string(gtk_label_get_text(GTK_LABEL(tab_label))) : label);
  return index;
}

void RemoveTab(int index) {
  GtkNotebook* panel = Panel();
  std::vector<std::string>& labels = TabLabels();
  if (!panel || index < 0 || index >= static_cast<int>(labels.size())) return;
  gtk_notebook_remove_page(panel, index);
  labels.erase(labels.begin() + index);
}

GtkWidget* TabPage(int index) {
  GtkNotebook* panel = Panel();
  // GTK gives the last page for a negative index: here that is no tab.
  return panel && index >= 0 ? gtk_notebook_get_nth_page(panel, index) : nullptr;
}

namespace {
constexpr char kTabFileKey[] = "vorlax-tab-file";
constexpr char kTabViewKey[] = "vorlax-tab-view";
}  // namespace

void SetTabFile(int index, const std::string& path, int view) {
  GtkWidget* page = TabPage(index);
  if (!page) return;
  g_object_set_data_full(G_OBJECT(page), kTabFileKey, g_strdup(path.c_str()), g_free);
  g_object_set_data(G_OBJECT(page), kTabViewKey, GINT_TO_POINTER(view));
}

std::string TabFile(int index) {
  GtkWidget* page = TabPage(index);
  const char* path =
      page ? static_cast<const char*>(g_object_get_data(G_OBJECT(page), kTabFileKey)) : nullptr;
  return path ? path : "";
}

int TabView(int index) {
  GtkWidget* page = TabPage(index);
  if (!page || !g_object_get_data(G_OBJECT(page), kTabFileKey)) return -1;
  return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(page), kTabViewKey));
}

void AppendViewLines(int number, const std::vector<std::string>& lines) {
  const WidgetRecord* record = FindKind(number, WidgetKind::kTextView);
  if (!record || lines.empty()) return;
  CompleteFill(record->widget);
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(record->widget));
  // The lines are joined first and inserted once: the same text as line-by-line appending, at a
  // fraction of the cost.
  InsertAtEnd(record->widget,
              DisplayForm(ViewTextToAppend(gtk_text_buffer_get_char_count(buffer) > 0, lines)));
}

void AppendViewLine(int number, const std::string& line) { AppendViewLines(number, {line}); }

void AppendFileLines(int number, const std::string& path, size_t limit) {
  const WidgetRecord* record = FindKind(number, WidgetKind::kTextView);
  if (!record) return;
  std::string content;
  bool complete = true;
  std::string error;
  switch (ReadTextFile(path, limit, content, complete, error)) {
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
      AppendViewLine(number, "\"" + ShownPath(path) + "\" could not be read: " + error);
      break;
  }
}

void MarkViewLines(int number, const std::vector<LineSpan>& lines) {
  const WidgetRecord* record = FindKind(number, WidgetKind::kTextView);
  if (!record) return;
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(record->widget));
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  gtk_text_buffer_remove_tag(buffer, MarkTag(buffer), &start, &end);
  ViewFill* fill = PendingFill(record->widget);
  if (fill) fill->marks = lines;
  ApplyMarks(record->widget, lines, 0, !fill);
}

namespace {

constexpr char kReloadTopKey[] = "vorlax-reload-top";

// Runs after the view's fill and layout (their sources come first): the view scrolls back to
// where it stood, as far as the new text reaches.
gboolean ScrollBackAfterReload(gpointer data) {
  GtkTextView* view = GTK_TEXT_VIEW(data);
  GtkAdjustment* adjustment = gtk_text_view_get_vadjustment(view);
  const double wanted = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(view), kReloadTopKey));
  if (adjustment) {
    const double most =
        gtk_adjustment_get_upper(adjustment) - gtk_adjustment_get_page_size(adjustment);
    gtk_adjustment_set_value(adjustment, std::max(0.0, std::min(wanted, most)));
  }
  g_object_set_data(G_OBJECT(view), kReloadTopKey, nullptr);
  return G_SOURCE_REMOVE;
}

}  // namespace

void ReloadViewFile(int number, const std::string& path, size_t limit) {
  const WidgetRecord* record = FindKind(number, WidgetKind::kTextView);
  if (!record) return;
  GtkTextView* view = GTK_TEXT_VIEW(record->widget);
  GtkAdjustment* adjustment = gtk_text_view_get_vadjustment(view);
  const int top = adjustment ? static_cast<int>(gtk_adjustment_get_value(adjustment)) : 0;
  g_object_set_data(G_OBJECT(record->widget), kViewFillDataKey, nullptr);  // ends a pending fill
  gtk_text_buffer_set_text(gtk_text_view_get_buffer(view), "", 0);
  AppendFileLines(number, path, limit);
  if (top <= 0) return;
  // One scroll back for the last reload, however many came before it ran.
  const bool pending = g_object_get_data(G_OBJECT(view), kReloadTopKey) != nullptr;
  g_object_set_data(G_OBJECT(view), kReloadTopKey, GINT_TO_POINTER(top));
  if (!pending)
    g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, ScrollBackAfterReload, g_object_ref(view),
                    g_object_unref);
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

void SetImagePicture(int number, GdkPixbuf* picture) {
  const WidgetRecord* record = FindKind(number, WidgetKind::kImage);
  if (record) gtk_image_set_from_pixbuf(GTK_IMAGE(record->widget), picture);
}

}  // namespace vorlax::gui
