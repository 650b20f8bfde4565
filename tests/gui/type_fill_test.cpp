// The fill of the combo boxes that replaces their list in one go, on the real widgets: the
// items and events match clearing and appending one by one, refills show the device list as it
// is now, and the rows of the type list keep the height of a line of text.
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "app/window.h"
#include "app/main_window.h"
#include "app/app_state.h"
#include "app/events.h"
#include "app/widget_ids.h"
#include "app/widgets.h"
#include "gui_fixture.h"
#include "selection/selection.h"

namespace vorlax::testing {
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
  App().devices = {{"P1", 18, "PIC16"}, {"Q1", 8, "PIC12"}, {"P2", 18, "PIC16"},
                   {"P1", 28, "PIC16"}};
  FillTypeCombo(MainWindowInterface(), "PIC16");
  SetText(kTypeCombo, "P2");
  ClearEventQueue();
  // The same family twice: the same items, no selection left, one change for the dropped one.
  FillTypeCombo(MainWindowInterface(), "PIC16");
  EXPECT_EQ(Items(kTypeCombo), (Names{"P1", "P2", "P1"}));
  EXPECT_EQ(GetState(kTypeCombo), -1);
  EXPECT_EQ(QueuedEventCount(), 1);
  FillTypeCombo(MainWindowInterface(), "PIC16");
  EXPECT_EQ(Items(kTypeCombo), (Names{"P1", "P2", "P1"}));
  EXPECT_EQ(QueuedEventCount(), 1);

  // Another family, then a sync changes the family filled before; going back shows the change.
  FillTypeCombo(MainWindowInterface(), "PIC12");
  EXPECT_EQ(Items(kTypeCombo), (Names{"Q1"}));
  App().devices = {{"P3", 18, "PIC16"}, {"Q1", 8, "PIC12"}, {"P1", 18, "PIC16"}};
  FillTypeCombo(MainWindowInterface(), "PIC16");
  EXPECT_EQ(Items(kTypeCombo), (Names{"P3", "P1"}));
  RefillAfterSync(MainWindowInterface());
  EXPECT_EQ(Items(kFamilyCombo), (Names{"PIC16", "PIC12", "PIC16"}));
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

}  // namespace
}  // namespace vorlax::testing
