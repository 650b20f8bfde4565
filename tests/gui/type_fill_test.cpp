// SPDX-License-Identifier: GPL-2.0-or-later
// The fill of the combo boxes that replaces their list in one go, on the real widgets: the
// items and events match clearing and appending one by one, refills show the device list as it
// is now, and the rows of the type list keep the height of a line of text.
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "base/app_state.h"
#include "base/widget_ids.h"
#include "base/window.h"
#include "gui/events.h"
#include "gui/main_window.h"
#include "gui/widgets.h"
#include "gui/window.h"
#include "gui_fixture.h"
#include "selection/selection.h"
#include "support/widget_readers.h"

namespace vorlax::gui::testing {
namespace {

using Names = std::vector<std::string>;

class TypeFillTest : public GuiTest {};

TEST_F(TypeFillTest, ReplacingMatchesClearThenAppendInItemsAndEvents) {
  BuildWindowOnly();
  const struct {
    const char* name;
    Names before;
    int selected;  // -1: nothing selected before the fill
    Names after;
    int events;
  } cases[] = {
      {"nothing selected", {"A", "B"}, -1, {"C", "A", "C"}, 0},
      {"selected", {"A", "B"}, 1, {"C", "A", "C"}, 1},
      {"selected item stays in the list", {"A", "B"}, 0, {"A", "B"}, 1},
      {"to an empty list, selected", {"A"}, 0, {}, 1},
      {"empty to empty", {}, -1, {}, 0},
  };
  for (int combo : {kTypeCombo, kFamilyCombo}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (combo == kTypeCombo ? " (type)" : " (family)"));
      ReplaceItems(combo, c.before);
      SetState(combo, c.selected);
      ClearEventQueue();
      ReplaceItems(combo, c.after);
      EXPECT_EQ(Items(combo), c.after);
      EXPECT_EQ(GetState(combo), -1);
      EXPECT_EQ(GetText(combo), "");
      ASSERT_EQ(QueuedEventCount(), c.events);
      if (c.events == 1) {
        AppEvent event = PollEvent();
        EXPECT_EQ(event.object, combo);
        EXPECT_EQ(event.type, kEventChange);
      }
      // The new list works like the old one: items can be added, found and selected.
      AddItem(combo, "Z");
      SetText(combo, "Z");
      EXPECT_EQ(GetState(combo), static_cast<int>(c.after.size()));
      EXPECT_EQ(GetText(combo), "Z");
    }
  }
}

TEST_F(TypeFillTest, RefillsShowTheDeviceListAsItIsNow) {
  BuildWindowOnly();
  state_.devices = {
      {"P1", 18, "PIC16"}, {"Q1", 8, "PIC12"}, {"P2", 18, "PIC16"}, {"P1", 28, "PIC16"}};
  FillTypeCombo(MainWindowInterface(), state_, "PIC16");
  SetText(kTypeCombo, "P2");
  ClearEventQueue();
  // The same family twice: the same items, no selection left, one change for the dropped one.
  FillTypeCombo(MainWindowInterface(), state_, "PIC16");
  EXPECT_EQ(Items(kTypeCombo), (Names{"P1", "P2", "P1"}));
  EXPECT_EQ(GetState(kTypeCombo), -1);
  EXPECT_EQ(QueuedEventCount(), 1);
  FillTypeCombo(MainWindowInterface(), state_, "PIC16");
  EXPECT_EQ(Items(kTypeCombo), (Names{"P1", "P2", "P1"}));
  EXPECT_EQ(QueuedEventCount(), 1);

  // Another family, then a sync changes the family filled before; going back shows the change.
  FillTypeCombo(MainWindowInterface(), state_, "PIC12");
  EXPECT_EQ(Items(kTypeCombo), (Names{"Q1"}));
  state_.devices = {{"P3", 18, "PIC16"}, {"Q1", 8, "PIC12"}, {"P1", 18, "PIC16"}};
  FillTypeCombo(MainWindowInterface(), state_, "PIC16");
  EXPECT_EQ(Items(kTypeCombo), (Names{"P3", "P1"}));
  RefillAfterSync(MainWindowInterface(), state_);
  EXPECT_EQ(Items(kFamilyCombo), (Names{"PIC16", "PIC12"}));
  EXPECT_EQ(GetText(kFamilyCombo), "PIC16");
  EXPECT_EQ(Items(kTypeCombo), (Names{"P3", "P1"}));
  EXPECT_EQ(GetState(kTypeCombo), -1);
}

TEST_F(TypeFillTest, TypeRowsKeepTheHeightOfALineOfText) {
  BuildWindowOnly();
  GtkWidget* combo = WidgetHandle(kTypeCombo);
  ReplaceItems(kTypeCombo, {"PIC16F628A", std::string(2000, 'W')});
  SetText(kTypeCombo, "PIC16F628A");
  ProcessToolkitWork();
  GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(combo));
  ASSERT_EQ(g_list_length(cells), 1u);
  GtkCellRenderer* ours = GTK_CELL_RENDERER(cells->data);
  g_list_free(cells);
  // A stock text renderer, laying out the same text in the same widget, as the yardstick.
  GtkCellRenderer* stock = gtk_cell_renderer_text_new();
  g_object_ref_sink(stock);
  g_object_set(stock, "text", "PIC16F628A", nullptr);
  gint stock_width = 0, stock_height = 0, our_width = 0, our_height = 0;
  gtk_cell_renderer_get_size(stock, combo, nullptr, nullptr, nullptr, &stock_width, &stock_height);
  gtk_cell_renderer_get_size(ours, combo, nullptr, nullptr, nullptr, &our_width, &our_height);
  g_object_unref(stock);
  EXPECT_GT(stock_height, 0);
  EXPECT_EQ(our_height, stock_height);
  // The combo box keeps the size of the widget table whatever its rows hold.
  EXPECT_EQ(combo->allocation.width, 160);
  EXPECT_EQ(combo->allocation.height, 30);
  EXPECT_EQ(GetText(kTypeCombo), "PIC16F628A");
}

// The combo boxes of the window on a long list: their fixed size, their popup and their keys.
class ComboPopupTest : public GuiTest {
 protected:
  // Polls the toolkit until `done` holds or a generous deadline has passed.
  bool WaitFor(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      ProcessToolkitWork();
      g_usleep(10000);
    }
    return true;
  }
};

Names ManyItems(int count) {
  Names items;
  for (int n = 0; n < count; ++n) items.push_back("PIC" + std::to_string(n));
  items.push_back(std::string(300, 'W'));
  items.push_back("PIC0");
  return items;
}

void CollectPart(GtkWidget* part, gpointer data) {
  static_cast<std::vector<GtkWidget*>*>(data)->push_back(part);
}

TEST_F(ComboPopupTest, CombosKeepTheirSizeAndLayOutTheirPartsWithLongLists) {
  BuildWindowOnly();
  const struct {
    int combo;
    int width, height;
  } cases[] = {{kTypeCombo, 160, 30}, {kFamilyCombo, 130, 30}, {kSocketCombo, 80, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.combo);
    GtkWidget* combo = WidgetHandle(c.combo);
    if (c.combo != kSocketCombo) ReplaceItems(c.combo, ManyItems(3000));
    SetState(c.combo, 1);
    ProcessToolkitWork();
    EXPECT_EQ(combo->allocation.width, c.width);
    EXPECT_EQ(combo->allocation.height, c.height);
    // The shown row, the button and the frame still get a place inside the combo box.
    std::vector<GtkWidget*> parts;
    gtk_container_forall(GTK_CONTAINER(combo), CollectPart, &parts);
    ASSERT_FALSE(parts.empty());
    for (GtkWidget* part : parts) {
      SCOPED_TRACE(G_OBJECT_TYPE_NAME(part));
      EXPECT_GT(part->allocation.width, 0);
      EXPECT_GT(part->allocation.height, 0);
      EXPECT_TRUE(gtk_widget_is_sensitive(part));  // not greyed out by a list filled early
      EXPECT_GE(part->allocation.x, combo->allocation.x);
      EXPECT_LE(part->allocation.x + part->allocation.width,
                combo->allocation.x + combo->allocation.width);
    }
    EXPECT_EQ(GetState(c.combo), 1);
  }
}

// The visible popup window that shows `model` in a tree view, or null.
GtkTreeView* OpenPopupShowing(GtkTreeModel* model) {
  GtkTreeView* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item && !found; item = item->next) {
    GtkWidget* window = GTK_WIDGET(item->data);
    if (!gtk_widget_get_mapped(window)) continue;
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
    if (GTK_IS_FRAME(child)) child = gtk_bin_get_child(GTK_BIN(child));
    if (GTK_IS_SCROLLED_WINDOW(child)) child = gtk_bin_get_child(GTK_BIN(child));
    if (GTK_IS_TREE_VIEW(child) && gtk_tree_view_get_model(GTK_TREE_VIEW(child)) == model)
      found = GTK_TREE_VIEW(child);
  }
  g_list_free(windows);
  return found;
}

// The open popup; asks for it again while it is not shown. The popup holds the pointer and the
// keyboard: while another client of the X server (a GUI test beside this one) has them for a
// moment, it cannot open and closes at once.
GtkTreeView* ShownPopup(GtkComboBox* combo, GtkTreeModel* model) {
  GtkTreeView* view = OpenPopupShowing(model);
  if (!view) gtk_combo_box_popup(combo);
  return view;
}

// How many dark pixels the tree view shows: its drawn text.
int DarkPixels(GtkTreeView* view) {
  return gui::testing::DarkPixels(gtk_tree_view_get_bin_window(view));
}

// Fills a combo box with a long list, selects its third item and forgets the events.
Names FillWithThirdSelected(int number) {
  const Names items = ManyItems(3000);
  ReplaceItems(number, items);
  SetState(number, 2);
  ClearEventQueue();
  return items;
}

TEST_F(ComboPopupTest, PopupOpensOnTheItemsInListOrder) {
  VORLAX_NEEDS_OWN_X_SERVER();
  BuildWindowOnly();
  for (int number : {kFamilyCombo, kTypeCombo, kSocketCombo}) {
    SCOPED_TRACE(number);
    GtkComboBox* combo = GTK_COMBO_BOX(WidgetHandle(number));
    const Names items = FillWithThirdSelected(number);
    ProcessToolkitWork();
    gtk_combo_box_popup(combo);
    GtkTreeModel* model = gtk_combo_box_get_model(combo);
    GtkTreeView* view = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (view = ShownPopup(combo, model)) != nullptr; }));
    // The popup shows the combo's own rows, and draws text into its rows.
    EXPECT_EQ(gtk_tree_model_iter_n_children(gtk_tree_view_get_model(view), nullptr),
              static_cast<int>(items.size()));
    EXPECT_TRUE(WaitFor([&] { return DarkPixels(view) > 0; }));
    gtk_combo_box_popdown(combo);
    EXPECT_TRUE(WaitFor([&] { return OpenPopupShowing(model) == nullptr; }));
    EXPECT_EQ(Items(number), items);
    EXPECT_EQ(GetState(number), 2);
    EXPECT_EQ(QueuedEventCount(), 0);
  }
}

// Runs xdotool with `args` to its end (it only injects input).
bool Xdotool(const std::string& args) {
  const std::string command = "xdotool " + args;
  gint status = -1;
  return g_spawn_command_line_sync(command.c_str(), nullptr, nullptr, &status, nullptr) &&
         status == 0;
}

// A long list's popup gets its rows only when it first opens; opened with the pointer (not
// through gtk_combo_box_popup), it shows every row, the selected one current, and closes with
// Escape leaving the selection and raising no event.
TEST_F(ComboPopupTest, PopupOpenedWithAClickShowsEveryRow) {
  VORLAX_NEEDS_OWN_X_SERVER();
  gchar* xdotool = g_find_program_in_path("xdotool");
  g_free(xdotool);
  if (!xdotool) GTEST_SKIP() << "xdotool is not installed";
  BuildWindowOnly();
  for (int number : {kFamilyCombo, kTypeCombo, kSocketCombo}) {
    SCOPED_TRACE(number);
    GtkComboBox* combo = GTK_COMBO_BOX(WidgetHandle(number));
    const Names items = FillWithThirdSelected(number);
    GtkWidget* widget = GTK_WIDGET(combo);
    ASSERT_TRUE(WaitFor([&] {
      return gtk_widget_get_window(widget) && gdk_window_is_viewable(gtk_widget_get_window(widget));
    }));
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
    x += widget->allocation.x + widget->allocation.width / 2;
    y += widget->allocation.y + widget->allocation.height / 2;
    GtkTreeModel* model = gtk_combo_box_get_model(combo);
    GtkTreeView* view = nullptr;
    // Clicked again while another client holds the pointer for a moment and the popup closes.
    ASSERT_TRUE(WaitFor([&] {
      if ((view = OpenPopupShowing(model))) return true;
      Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
      return false;
    }));
    EXPECT_EQ(gtk_tree_model_iter_n_children(gtk_tree_view_get_model(view), nullptr),
              static_cast<int>(items.size()));
    EXPECT_TRUE(WaitFor([&] { return DarkPixels(view) > 0; }));
    GtkTreePath* cursor = nullptr;
    gtk_tree_view_get_cursor(view, &cursor, nullptr);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(gtk_tree_path_get_indices(cursor)[0], 2);
    gtk_tree_path_free(cursor);
    // The view holds a row for every item: it scrolls to the last one.
    GtkTreePath* last = gtk_tree_path_new_from_indices(static_cast<int>(items.size()) - 1, -1);
    gtk_tree_view_scroll_to_cell(view, last, nullptr, FALSE, 0, 0);
    gtk_tree_path_free(last);
    EXPECT_TRUE(WaitFor([&] {
      GtkTreePath* start = nullptr;
      GtkTreePath* end = nullptr;
      if (!gtk_tree_view_get_visible_range(view, &start, &end)) return false;
      const int shown_last = gtk_tree_path_get_indices(end)[0];
      gtk_tree_path_free(start);
      gtk_tree_path_free(end);
      return shown_last == static_cast<int>(items.size()) - 1;
    }));
    ASSERT_TRUE(Xdotool("key Escape"));
    EXPECT_TRUE(WaitFor([&] { return OpenPopupShowing(model) == nullptr; }));
    EXPECT_EQ(GetState(number), 2);
    EXPECT_EQ(Items(number), items);
    EXPECT_EQ(QueuedEventCount(), 0);
  }
}

TEST_F(ComboPopupTest, DownAndUpKeysStepTheSelectionOfAFocusedCombo) {
  BuildWindowOnly();
  const Names items = ManyItems(3000);
  ReplaceItems(kFamilyCombo, items);
  SetState(kFamilyCombo, 0);
  GtkWidget* combo = WidgetHandle(kFamilyCombo);
  gtk_widget_grab_focus(combo);
  ProcessToolkitWork();
  ClearEventQueue();
  const struct {
    guint key;
    int state;
  } steps[] = {{GDK_Down, 1}, {GDK_Down, 2}, {GDK_Up, 1}, {GDK_Up, 0}, {GDK_Up, 0}};
  int events = 0;
  int previous = 0;
  for (const auto& step : steps) {
    PressKey(step.key);
    ProcessToolkitWork();
    if (step.state != previous) ++events;
    previous = step.state;
    EXPECT_EQ(GetState(kFamilyCombo), step.state);
    EXPECT_EQ(GetText(kFamilyCombo), items[static_cast<size_t>(step.state)]);
    EXPECT_EQ(QueuedEventCount(), events);
  }
}

TEST_F(ComboPopupTest, PopupFollowsRowsAddedAndRemovedWhileItWatches) {
  VORLAX_NEEDS_OWN_X_SERVER();
  BuildWindowOnly();
  GtkComboBox* combo = GTK_COMBO_BOX(WidgetHandle(kFamilyCombo));
  ReplaceItems(kFamilyCombo, {"A", "B"});
  SetState(kFamilyCombo, 0);  // with a selection, rows are added while the views watch
  for (const std::string& item : ManyItems(500)) AddItem(kFamilyCombo, item);
  AddItem(kFamilyCombo, "Z");
  const int count = ItemCount(kFamilyCombo);
  ASSERT_EQ(count, 2 + 502 + 1);
  ClearEventQueue();
  gtk_combo_box_popup(combo);
  GtkTreeModel* model = gtk_combo_box_get_model(combo);
  GtkTreeView* view = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (view = ShownPopup(combo, model)) != nullptr; }));
  // The view knows the last row: it can scroll there.
  GtkTreePath* last = gtk_tree_path_new_from_indices(count - 1, -1);
  gtk_tree_view_scroll_to_cell(view, last, nullptr, FALSE, 0, 0);
  gtk_tree_path_free(last);
  int shown_last = -1;
  EXPECT_TRUE(WaitFor([&] {
    GtkTreePath* start = nullptr;
    GtkTreePath* end = nullptr;
    if (!gtk_tree_view_get_visible_range(view, &start, &end)) return false;
    shown_last = gtk_tree_path_get_indices(end)[0];
    gtk_tree_path_free(start);
    gtk_tree_path_free(end);
    return shown_last == count - 1;
  })) << shown_last;
  gtk_combo_box_popdown(combo);
  ASSERT_TRUE(WaitFor([&] { return OpenPopupShowing(model) == nullptr; }));
  EXPECT_EQ(GetText(kFamilyCombo), "A");
  // Emptying the watched list: one change for the dropped selection, and no row left anywhere.
  ReplaceItems(kFamilyCombo, {});
  EXPECT_EQ(QueuedEventCount(), 1);
  EXPECT_EQ(ItemCount(kFamilyCombo), 0);
  EXPECT_EQ(GetState(kFamilyCombo), -1);
  EXPECT_EQ(gtk_tree_model_iter_n_children(gtk_tree_view_get_model(view), nullptr), 0);
  GtkTreePath* start = nullptr;
  GtkTreePath* end = nullptr;
  EXPECT_FALSE(gtk_tree_view_get_visible_range(view, &start, &end));
  gtk_tree_path_free(start);
  gtk_tree_path_free(end);
  AddItem(kFamilyCombo, "Q");
  SetText(kFamilyCombo, "Q");
  EXPECT_EQ(GetState(kFamilyCombo), 0);
}

TEST_F(TypeFillTest, ItemsKeepTheirTextsOfAnyScriptThroughEveryWayOfFilling) {
  BuildWindowOnly();
  // A euro sign, a ligature, Cyrillic, Japanese and an emoji.
  const Names texts = {"PIC\xE2\x82\xAC",
                       "\xC5\x92"
                       "1",
                       "\xD0\x96\xE6\x97\xA5\xF0\x9F\x98\x80", ""};
  const struct {
    const char* name;
    std::function<void()> fill;
  } ways[] = {
      {"replaced", [&] { ReplaceItems(kTypeCombo, texts); }},
      {"one by one",
       [&] {
         ReplaceItems(kTypeCombo, {});
         for (const std::string& text : texts) AddItem(kTypeCombo, text);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    way.fill();
    EXPECT_EQ(Items(kTypeCombo), texts);
    for (size_t n = 0; n < texts.size(); ++n) {
      SetText(kTypeCombo, texts[n]);
      EXPECT_EQ(GetState(kTypeCombo), static_cast<int>(n));
      EXPECT_EQ(GetText(kTypeCombo), texts[n]);
    }
    SetText(kTypeCombo, "PIC\xC3\xA4");
    EXPECT_EQ(GetState(kTypeCombo), -1);
    EXPECT_EQ(GetText(kTypeCombo), "");
  }
}

}  // namespace
}  // namespace vorlax::gui::testing
