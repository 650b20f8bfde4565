// SPDX-License-Identifier: GPL-2.0-or-later
// The pointer over the console on the real window: the wheel scrolls it as its bar does, and
// the right button's menu copies the console's text to the clipboard or saves it, as UTF-8, the
// same text that screen readers get.
#include <gtk/gtk.h>

#include <string>

#include "base/widget_ids.h"
#include "console_picture.h"
#include "gui/console_view.h"
#include "gui/main_window.h"
#include "gui/widgets.h"
#include "gui_fixture.h"
#include "control/console_export.h"
#include "support/widget_readers.h"

namespace vorlax::gui::testing {
namespace {

class ConsoleMenuTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    BuildWindowOnly();
    // Forty lines, one of them in characters that ASCII lacks.
    for (int i = 0; i < 40; ++i) AppendLine("line " + std::to_string(i));
    AppendLine(
        "Gr\xC3\xB6\xC3\x9F"
        "e \xE2\x82\xAC");
    SettleLikeTheEventLoop(state_);
  }
  // The console's area: the window that takes its pointer events.
  GdkWindow* Area() { return gtk_widget_get_window(OuterHandle(kConsoleImage)); }
  void Send(GdkEvent* event) {
    event->any.window = GDK_WINDOW(g_object_ref(Area()));
    event->any.send_event = TRUE;
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
  void Wheel(GdkScrollDirection direction) {
    GdkEvent* event = gdk_event_new(GDK_SCROLL);
    event->scroll.direction = direction;
    event->scroll.x = event->scroll.y = 50;
    Send(event);
  }
  void RightClick() {
    GdkEvent* event = gdk_event_new(GDK_BUTTON_PRESS);
    event->button.button = 3;
    event->button.x = event->button.y = 50;
    event->button.time = GDK_CURRENT_TIME;
    Send(event);
  }
  // Opens the menu and picks the item with this label.
  void Pick(const std::string& label) {
    RightClick();
    GtkWidget* menu = AttachedMenu(kConsoleImage);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(gtk_widget_get_visible(menu));
    GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
    GtkWidget* picked = nullptr;
    for (GList* item = items; item; item = item->next)
      if (label == gtk_menu_item_get_label(GTK_MENU_ITEM(item->data)))
        picked = GTK_WIDGET(item->data);
    g_list_free(items);
    ASSERT_NE(picked, nullptr) << label;
    gtk_menu_shell_activate_item(GTK_MENU_SHELL(menu), picked, TRUE);
    PumpAndDispatch();
  }
  static std::string ReaderText() {
    gchar* text =
        atk_text_get_text(ATK_TEXT(gtk_widget_get_accessible(WidgetHandle(kConsoleImage))), 0, -1);
    std::string result = text ? text : "";
    g_free(text);
    return result;
  }
};

TEST_F(ConsoleMenuTest, TheWheelScrollsTheConsoleAsItsBarDoes) {
  const int end = GetState(kConsoleScrollbar);
  ASSERT_EQ(end, static_cast<int>(Console().LineCount()) - 12);
  const std::string at_end = InkedRows(ConsolePicture());
  for (int i = 0; i < 3; ++i) Wheel(GDK_SCROLL_UP);
  SettleLikeTheEventLoop(state_);
  EXPECT_EQ(GetState(kConsoleScrollbar), end - 3);
  EXPECT_EQ(Console().ScrollPosition(), end - 3);
  Wheel(GDK_SCROLL_DOWN);
  SettleLikeTheEventLoop(state_);
  EXPECT_EQ(Console().ScrollPosition(), end - 2);
  // Not beyond the end.
  for (int i = 0; i < 5; ++i) Wheel(GDK_SCROLL_DOWN);
  SettleLikeTheEventLoop(state_);
  EXPECT_EQ(Console().ScrollPosition(), end);
  EXPECT_EQ(InkedRows(ConsolePicture()), at_end);
}

// The menu holds a grab while it is open.
TEST_F(ConsoleMenuTest, CopyAllPutsTheReadersTextOnTheClipboardAsUtf8) {
  VORLAX_NEEDS_OWN_X_SERVER();
  Pick("Copy All");
  gchar* copied = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  ASSERT_NE(copied, nullptr);
  const std::string text = copied;
  g_free(copied);
  EXPECT_EQ(text, ReaderText());
  EXPECT_NE(text.find("line 0\nline 1\n"), std::string::npos);
  EXPECT_NE(text.find("Gr\xC3\xB6\xC3\x9F"
                      "e \xE2\x82\xAC"),
            std::string::npos);
}

TEST_F(ConsoleMenuTest, SaveAsWritesTheReadersTextIntoTheChosenFileAfterAskingToReplaceIt) {
  VORLAX_NEEDS_OWN_X_SERVER();
  WriteFile("old.txt", "an older log\n");
  dialogs_.chosen = {dir_ + "/old.txt"};
  Pick("Save As\xE2\x80\xA6");
  ASSERT_EQ(dialogs_.Count(DialogCall::kChooser), 1);
  const ChooserRequest& request = dialogs_.calls[0].request;
  EXPECT_EQ(request.mode, ChooserMode::kSave);
  EXPECT_EQ(request.title, kSaveConsoleTitle);
  EXPECT_TRUE(request.confirm_overwrite);
  EXPECT_EQ(ReadFile("old.txt"), ReaderText());
  EXPECT_EQ(dialogs_.Count(DialogCall::kMessage), 0);
}

}  // namespace
}  // namespace vorlax::gui::testing
