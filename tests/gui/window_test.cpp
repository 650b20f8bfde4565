// SPDX-License-Identifier: GPL-2.0-or-later
// The main window: title, geometry, the widget table, the socket items, Escape, close requests
// and the Info tab.
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/app_state.h"
#include "base/widget_ids.h"
#include "control/dispatch.h"
#include "gui/main_window.h"
#include "gui/widgets.h"
#include "gui/window.h"
#include "gui_fixture.h"
#include "support/widget_readers.h"

namespace vorlax::gui::testing {
namespace {

// Adds no SetUp, so each test builds the window itself and can first put in place what the
// building reads, such as info.txt.
class WindowTest : public GuiTest {};

TEST_F(WindowTest, TitleJoinsPrefixAndVersionWithoutBlank) {
  BuildWindowOnly();
  // The version is a string literal that the compiler joins to the prefix, so the expected title
  // follows the version being built.
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(MainWindow())), "vorlaxGUI Vers." VORLAX_VERSION);
}

TEST_F(WindowTest, OpensAtStoredPositionWithFixedSize) {
  // Built from its own setup instead of through BuildWindowOnly, so that the position to expect is
  // known.
  WindowSetup setup;
  setup.x = 100;
  setup.y = 100;
  ASSERT_TRUE(BuildMainWindow(setup));
  // GTK places and sizes a window while it works through its events; read earlier, the position
  // and allocation would not be settled.
  ProcessToolkitWork();
  int x = 0, y = 0;
  MainWindowPosition(x, y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 100);
  GtkAllocation allocation;
  gtk_widget_get_allocation(MainWindow(), &allocation);
  EXPECT_EQ(allocation.width, kWindowWidth);
  EXPECT_EQ(allocation.height, kWindowHeight);
  EXPECT_FALSE(gtk_window_get_resizable(GTK_WINDOW(MainWindow())));
}

// The text a widget of the table shows: its row's, without the "_" that marks the letter Alt
// presses.
std::string ShownText(const WidgetSpec& row) {
  std::string text = row.text;
  if (row.kind == WidgetKind::kButton || row.kind == WidgetKind::kCheckBox) {
    // Only the first "_" goes, and only for buttons and check boxes: "_Write" is shown as "Write".
    // In a frame title or a static text it is an ordinary character and stays.
    const size_t mark = text.find('_');
    if (mark != std::string::npos) text.erase(mark, 1);
  }
  return text;
}

// The row of the widget table for a widget number.
WidgetSpec RowOf(int number) {
  for (const WidgetSpec& row : WidgetRows())
    if (row.number == number) return row;
  // ASSERT macros cannot be used in a function that returns a value. The failure is recorded here
  // and the caller goes on with a blank row.
  ADD_FAILURE() << "the widget table has no row for " << number;
  return WidgetSpec{};
}

// Checks the table and the window in both directions: each row has its widget in the right place,
// and each widget on the pages has its row.
TEST_F(WindowTest, EveryWidgetSitsAtItsPlaceWithItsText) {
  BuildWindowOnly();
  const std::vector<WidgetSpec> rows = WidgetRows();
  for (const WidgetSpec& row : rows) {
    SCOPED_TRACE(row.number);
    // Place and size are taken from the outer widget because it is the direct child of the tab
    // page, and x and y are properties the page keeps for its direct children.
    GtkWidget* outer = OuterHandle(row.number);
    ASSERT_NE(outer, nullptr) << "the row made no widget";
    EXPECT_EQ(gtk_widget_get_parent(outer), TabPage(row.tab));
    int x = 0, y = 0;
    gtk_container_child_get(GTK_CONTAINER(TabPage(row.tab)), outer, "x", &x, "y", &y, nullptr);
    EXPECT_EQ(x, row.x);
    EXPECT_EQ(y, row.y);
    int width = 0, height = 0;
    // The size asked for, not the size allocated, so the check also holds for pages that have not
    // been shown and laid out yet.
    gtk_widget_get_size_request(outer, &width, &height);
    EXPECT_EQ(width, row.width);
    EXPECT_EQ(height, row.height);
    switch (row.kind) {
      case WidgetKind::kFrame:
      case WidgetKind::kButton:
      case WidgetKind::kCheckBox:
      case WidgetKind::kStaticText:
        EXPECT_EQ(GetText(row.number), ShownText(row));
        break;
      default:  // their text comes from the settings, the lists or the info file
        break;
    }
  }
  // What the settings give the entries, and no combo item chosen yet.
  EXPECT_EQ(GetText(kSourceFileEntry), "");
  EXPECT_EQ(GetText(kToolPathEntry), ".");
  EXPECT_EQ(GetText(kOwnerEntry), "");
  EXPECT_EQ(GetText(kTypeCombo), "");
  // Nothing on a tab page lacks its row, and no fixed number lacks its widget.
  std::set<GtkWidget*> placed;
  // The main panel holds the tab pages and has no row of its own, so it is entered beforehand.
  // insert() reports a number already present, which catches two rows with one number.
  std::set<int> numbers = {kMainPanel};
  for (const WidgetSpec& row : rows) {
    placed.insert(OuterHandle(row.number));
    EXPECT_TRUE(numbers.insert(row.number).second) << "two rows for " << row.number;
  }
  for (int tab : {kBurningTab, kSettingsTab, kInfoTab}) {
    // The list belongs to the caller but the widgets in it do not, so only the list is freed.
    GList* children = gtk_container_get_children(GTK_CONTAINER(TabPage(tab)));
    for (GList* child = children; child; child = child->next)
      EXPECT_EQ(placed.count(GTK_WIDGET(child->data)), 1u)
          << "tab " << tab << ": a " << G_OBJECT_TYPE_NAME(child->data) << " without a row";
    g_list_free(children);
  }
  // The reverse check for numbers: each id of kFixedWidgets needs both a row and a widget.
  for (WidgetId id : kFixedWidgets) {
    EXPECT_EQ(numbers.count(id), 1u) << "widget number " << id << " has no row";
    EXPECT_NE(WidgetHandle(id), nullptr) << "widget number " << id << " was not created";
  }
  EXPECT_EQ(TabCount(), 3);
  EXPECT_EQ(TabLabel(0), "Burning");
  EXPECT_EQ(TabLabel(1), "Settings");
  EXPECT_EQ(TabLabel(2), "Info");
  EXPECT_EQ(GetState(kMainPanel), kBurningTab);
  EXPECT_EQ(GetState(kShowAfterReadCheck), 1);
  EXPECT_EQ(GetState(kForceTypeCheck), 0);
  // The console is still empty, so its scrollbar has no range: position and maximum are both 0.
  EXPECT_EQ(GetState(kConsoleScrollbar), 0);
  EXPECT_EQ(ScrollMaximum(kConsoleScrollbar), 0);
}

// The window's icon is the program's own picture, built into it (no icon theme is asked).
TEST_F(WindowTest, WindowHasTheProgramsIcon) {
  BuildWindowOnly();
  GdkPixbuf* icon = gtk_window_get_icon(GTK_WINDOW(MainWindow()));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(icon), 48);
  EXPECT_EQ(gdk_pixbuf_get_height(icon), 48);
  // This picture is loaded here and must be released at the end; the icon above still belongs to
  // the window and must not be.
  GdkPixbuf* installed =
      gdk_pixbuf_new_from_file(TEST_DATA_DIR "/../../data/icons/vorlaxgui-48.png", nullptr);
  ASSERT_NE(installed, nullptr);
  // The last row of a pixbuf may lack the padding of the others, so 47 full rows and the bare
  // pixels of the last are counted. With 4 channels and a row stride of 192 that is 9024 + 192 =
  // 9216 bytes.
  const size_t size = static_cast<size_t>(gdk_pixbuf_get_rowstride(icon)) * 47 +
                      static_cast<size_t>(48 * gdk_pixbuf_get_n_channels(icon));
  // With different strides the same pixel would lie at different offsets, and comparing the bytes
  // would mean nothing.
  ASSERT_EQ(gdk_pixbuf_get_rowstride(installed), gdk_pixbuf_get_rowstride(icon));
  EXPECT_EQ(std::memcmp(gdk_pixbuf_get_pixels(icon), gdk_pixbuf_get_pixels(installed), size), 0)
      << "the same picture as the installed theme icon";
  g_object_unref(installed);
}

TEST_F(WindowTest, SocketComboOffersSixItemsSelectedOnlyByExactText) {
  BuildWindowOnly();
  EXPECT_EQ(Items(kSocketCombo),
            (std::vector<std::string>{"8 Pin", "14 Pin", "18 Pin", "28 Pin", "40 Pin", "ICSP"}));
  EXPECT_EQ(GetState(kSocketCombo), -1);
  const struct {
    const char* text;
    int index;
  } cases[] = {{"28 Pin", 3}, {"28 pin", -1}, {"ICSP", 5}, {"icsp", -1}, {"8 Pin ", -1}, {"", -1}};
  for (const auto& c : cases) {
    // Selects an item before each case, so that -1 shows a selection dropped by the new text and
    // not one that was never there.
    SetText(kSocketCombo, "14 Pin");
    SetText(kSocketCombo, c.text);
    EXPECT_EQ(GetState(kSocketCombo), c.index) << c.text;
  }
}

TEST_F(WindowTest, ComboIndexBeyondItemsLeavesNoSelectionAndQueuesOneChange) {
  BuildWindowOnly();
  SetState(kSocketCombo, 2);
  // Selecting item 2 raises a change of its own, which must be gone before the next one is
  // counted.
  ClearEventQueue();
  // Six items have the indexes 0 to 5, so 6 is the first one beyond them.
  SetState(kSocketCombo, 6);
  EXPECT_EQ(GetState(kSocketCombo), -1);
  EXPECT_EQ(GetText(kSocketCombo), "");
  ASSERT_EQ(QueuedEventCount(), 1);
  // Takes the event off the queue, so the count after the next SetState starts from 0.
  AppEvent event = PollEvent();
  EXPECT_EQ(event.kind, kEventWidget);
  EXPECT_EQ(event.object, kSocketCombo);
  EXPECT_EQ(event.type, kEventChange);
  SetState(kSocketCombo, 9);  // nothing selected already: no change, no event
  EXPECT_EQ(QueuedEventCount(), 0);
}

TEST_F(WindowTest, ItemsAddedOrReplacedRaiseAChangeOnlyWhenASelectionIsDropped) {
  BuildWindowOnly();
  ClearEventQueue();
  // "A" is given twice and both are kept: the list does not merge equal items.
  ReplaceItems(kTypeCombo, {"A", "B", "A"});
  AddItem(kTypeCombo, "C");
  EXPECT_EQ(Items(kTypeCombo), (std::vector<std::string>{"A", "B", "A", "C"}));
  EXPECT_EQ(GetState(kTypeCombo), -1);
  EXPECT_EQ(QueuedEventCount(), 0);
  SetText(kTypeCombo, "B");
  // Removes the change raised by selecting "B", so that only what AddItem queues would be seen.
  ClearEventQueue();
  AddItem(kTypeCombo, "D");  // with a selection: it stays, and nothing is queued
  EXPECT_EQ(GetText(kTypeCombo), "B");
  EXPECT_EQ(ItemCount(kTypeCombo), 5);
  EXPECT_EQ(QueuedEventCount(), 0);
  ReplaceItems(kTypeCombo, {"E"});  // dropping the selected item's list queues one change
  EXPECT_EQ(QueuedEventCount(), 1);
  EXPECT_EQ(GetState(kTypeCombo), -1);
  EXPECT_EQ(Items(kTypeCombo), (std::vector<std::string>{"E"}));
}

TEST_F(WindowTest, ProgramSetEntryTextRaisesNoEventButUserEditsDo) {
  BuildWindowOnly();
  ClearEventQueue();
  SetText(kOwnerEntry, "pi");
  EXPECT_EQ(QueuedEventCount(), 0);
  // Goes straight to GTK, past SetText, so the entry reports the change as it would for typing.
  gtk_entry_set_text(GTK_ENTRY(WidgetHandle(kOwnerEntry)), "typed");  // as a user's edit
  // At least one: how many changes the replacing of "pi" raises is left to GTK.
  ASSERT_GE(QueuedEventCount(), 1);
  AppEvent event = PollEvent();
  EXPECT_EQ(event.object, kOwnerEntry);
  EXPECT_EQ(event.type, kEventChange);
}

TEST_F(WindowTest, ButtonClickQueuesPlainWidgetEvent) {
  BuildWindowOnly();
  ClearEventQueue();
  // Emits the button's click signal directly, with no need for a pointer or for the window to be
  // in front.
  gtk_button_clicked(GTK_BUTTON(WidgetHandle(kWriteButton)));
  AppEvent event = PollEvent();
  EXPECT_EQ(event.kind, kEventWidget);
  EXPECT_EQ(event.object, kWriteButton);
  EXPECT_EQ(event.type, kEventPlain);
}

// Sends a key press to the window the way X would deliver it.
void PressKey(GtkWidget* window, guint keyval) {
  GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
  // Freeing the event drops a reference to its window, so the event needs one of its own;
  // otherwise the real window would lose a reference with each key press.
  event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  event->key.send_event = TRUE;
  event->key.keyval = keyval;
  event->key.state = 0;
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  // GTK matches shortcuts with the help of the hardware key code, so it is looked up for the key
  // value. If the keymap has no such key, the code stays 0.
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_default(), keyval, &keys, &count) &&
      count > 0)
    event->key.hardware_keycode = keys[0].keycode;
  g_free(keys);
  // Handles the event at once instead of queueing it with GDK, so the window's key handlers have
  // run when this returns.
  gtk_main_do_event(event);
  gdk_event_free(event);
}

TEST_F(WindowTest, EscapeQueuesShortcutEvenWithFocusInEntry) {
  BuildWindowOnly();
  // An entry with the focus could take the key for itself; the shortcut has to be queued all the
  // same.
  gtk_widget_grab_focus(WidgetHandle(kSourceFileEntry));
  ProcessToolkitWork();
  ClearEventQueue();
  PressKey(MainWindow(), GDK_Escape);
  bool found = false;
  // Other events may lie in the queue beside the shortcut, so all are taken and one match is
  // enough.
  while (QueuedEventCount() > 0) {
    AppEvent event = PollEvent();
    if (event.kind == kEventShortcut && event.object == 0) found = true;
  }
  EXPECT_TRUE(found);
}

TEST_F(WindowTest, EscapeRemovesOnlyHexTabs) {
  BuildWindowOnly();
  for (int fixed : {kBurningTab, kSettingsTab, kInfoTab}) {
    SetState(kMainPanel, fixed);
    // The key press only queues the shortcut. Whether a tab goes is decided when PumpAndDispatch
    // handles it, so both calls are needed before the tabs are counted.
    PressKey(MainWindow(), GDK_Escape);
    PumpAndDispatch();
    EXPECT_EQ(TabCount(), 3) << "fixed tab " << fixed;
  }
  int first = AppendTab("a.hex");
  AppendTab("b.hex");
  // Escape acts on the current tab, so the first file tab is made current. "a.hex" at 3 closes and
  // "b.hex" moves from 4 to 3; the second Escape closes that one and leaves the Info tab at 2.
  SetState(kMainPanel, first);
  PressKey(MainWindow(), GDK_Escape);
  PumpAndDispatch();
  ASSERT_EQ(TabCount(), 4);
  EXPECT_EQ(TabLabel(3), "b.hex");
  EXPECT_EQ(GetState(kMainPanel), 3);  // the neighbour moved into its place
  PressKey(MainWindow(), GDK_Escape);
  PumpAndDispatch();
  EXPECT_EQ(TabCount(), 3);
  EXPECT_EQ(GetState(kMainPanel), kInfoTab);
}

void SendDelete(GtkWidget* window) {
  GdkEvent* event = gdk_event_new(GDK_DELETE);
  // As in PressKey, the event must hold its own reference, because freeing it gives one back.
  event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  event->any.send_event = TRUE;
  gtk_main_do_event(event);
  gdk_event_free(event);
}

TEST_F(WindowTest, CloseRequestKeepsWindowAndEndsOnlyWhenDispatched) {
  BuildWindowOnly();
  ClearEventQueue();
  SendDelete(MainWindow());
  // GTK destroys a window on a delete event unless a handler claims the event, so the window still
  // being there shows that the request was only queued.
  EXPECT_NE(MainWindow(), nullptr);
  EXPECT_TRUE(gtk_widget_get_visible(MainWindow()));
  // Taken by DrainEvents: lost, the program goes on.
  DrainEvents();
  EXPECT_EQ(QueuedEventCount(), 0);
  EXPECT_TRUE(gtk_widget_get_visible(MainWindow()));
  // Taken by the loop: it ends.
  SendDelete(MainWindow());
  // The request is sent before WaitEvent, which would otherwise have nothing to return. False from
  // Dispatch is what ends the loop; the window itself is still up afterwards.
  EXPECT_FALSE(Dispatch(MainWindowInterface(), state_, WaitEvent()));
  EXPECT_TRUE(gtk_widget_get_visible(MainWindow()));
}

// The name appears only in failure output; content is the raw bytes of the file and shown is the
// UTF-8 text expected in the tab.
struct InfoCase {
  const char* name;
  std::string content;
  std::string shown;
};

TEST_F(WindowTest, InfoTabShowsInfoFileLines) {
  // The case with a NUL gives its length, 6, because a string built from the literal alone would
  // stop after "ab". A final line end adds no empty line, and the byte A4, the euro sign in
  // Latin-9, comes out as its three UTF-8 bytes.
  const InfoCase cases[] = {
      {"crlf", "one\r\ntwo\r\n", "one\ntwo"},
      {"leading empty lines", "\n\n\nfirst\nsecond", "first\nsecond"},
      {"nul ends a line", std::string("ab\0cd\n", 6), "ab\ncd"},
      {"no final terminator", "x\ny", "x\ny"},
      {"cr only", "a\rb\r", "a\nb"},
      {"latin-9 euro", "\xA4 5", "\xE2\x82\xAC 5"},
  };
  for (const InfoCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The file is read while the window is built, so it is written first, and each case builds a
    // window of its own and destroys it.
    WriteFile("info.txt", c.content);
    BuildWindowOnly();
    EXPECT_EQ(ViewText(kInfoEditor), c.shown);
    DestroyMainWindow();
  }
}

// The Info text is laid out only when its tab is first shown; shown, the tab draws it.
TEST_F(WindowTest, InfoTextIsDrawnWhenItsTabIsShown) {
  WriteFile("info.txt", "The first line of the info file\nand a second one\n");
  BuildWindowOnly();
  ProcessToolkitWork();
  EXPECT_EQ(ViewText(kInfoEditor), "The first line of the info file\nand a second one");
  GtkTextView* view = GTK_TEXT_VIEW(WidgetHandle(kInfoEditor));
  // The second visit shows that the text is drawn again after the tab was hidden, not just the
  // first time.
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit);
    SetState(kMainPanel, kInfoTab);
    // Drawing takes an unknown number of rounds through the main loop, so the test polls every 10
    // ms and gives up after 20 seconds.
    const gint64 deadline = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
    GdkWindow* text = nullptr;
    int dark = 0;
    while (g_get_monotonic_time() < deadline) {
      ProcessToolkitWork();
      text = gtk_text_view_get_window(view, GTK_TEXT_WINDOW_TEXT);
      // The order of the conditions matters: the text window may not exist yet or may still be
      // hidden, and its pixels are counted only when it can be seen.
      if (text && gdk_window_is_viewable(text) && (dark = DarkPixels(text)) > 0) break;
      g_usleep(10000);
    }
    EXPECT_GT(dark, 0);
    // After the layout the editor must still have the size from its row, so the text has not
    // stretched it.
    EXPECT_EQ(OuterHandle(kInfoEditor)->allocation.width, RowOf(kInfoEditor).width);
    EXPECT_EQ(OuterHandle(kInfoEditor)->allocation.height, RowOf(kInfoEditor).height);
    SetState(kMainPanel, kBurningTab);
    ProcessToolkitWork();
  }
}

TEST_F(WindowTest, MissingInfoFileLeavesTabEmptyAndUnreadableOneSaysWhy) {
  BuildWindowOnly();
  EXPECT_EQ(ViewText(kInfoEditor), "");
  DestroyMainWindow();
  // A directory in place of the file exists but cannot be read as one. Unlike a file without read
  // permission, it also fails for the superuser.
  ASSERT_EQ(mkdir("info.txt", 0755), 0);
  BuildWindowOnly();
  std::string shown = ViewText(kInfoEditor);
  EXPECT_NE(shown.find("could not be read"), std::string::npos) << shown;
  EXPECT_EQ(shown.find('\n'), std::string::npos) << "one line only";
}

TEST_F(WindowTest, OperationsOnMissingWidgetsDoNothing) {
  BuildWindowOnly();
  EXPECT_EQ(GetText(999), "");
  EXPECT_EQ(GetState(999), 0);
  // The setters come after the first reads, and the counts and texts read afterwards are still
  // empty, so nothing was created for the unknown number.
  SetText(999, "x");
  SetState(999, 3);
  AddItem(999, "x");
  EXPECT_EQ(ItemCount(999), 0);
  AppendViewLine(999, "x");
  EXPECT_EQ(ViewText(999), "");
}

}  // namespace
}  // namespace vorlax::gui::testing
