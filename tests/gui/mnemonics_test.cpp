// SPDX-License-Identifier: GPL-2.0-or-later
// The keys of the window: every button, check box and fixed tab has a letter that Alt presses,
// unique on its tab (and against the tabs' own letters); the text of its label and its name for
// readers stay without the mark; and Alt with the letter gives the same event or tab as a click.
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <map>
#include <iterator>
#include <string>
#include <vector>

#include "base/widget_ids.h"
#include "gui/events.h"
#include "gui/main_window.h"
#include "gui/widgets.h"
#include "gui_fixture.h"
#include "tool/action_table.h"

namespace vorlax::gui::testing {
namespace {

struct Key {
  int number;
  int tab;
  const char* text;  // the label as the program and readers have it
  guint key;         // the letter Alt presses
};
// The controls other than the action buttons, whose labels (and letters) are their rows' in the
// action table.
const Key kOtherKeys[] = {
    {kLoadHexButton, kBurningTab, "Load HEX-File", GDK_l},
    {kAutodetectButton, kBurningTab, "Autodetect", GDK_a},
    {kForceTypeCheck, kBurningTab, "Force PIC-Type from above...", GDK_f},
    {kSelectPathButton, kSettingsTab, "Select", GDK_l},
    {kSyncDbButton, kSettingsTab, "Sync GUI-DB with vorlax", GDK_g},
    {kCalibrateButton, kSettingsTab, "Calibrate Brenner8", GDK_c},
    {kFirmwareButton, kSettingsTab, "Update Brenner8 Firmware", GDK_u},
    {kShowAfterReadCheck, kSettingsTab, "Display HEX file after reading", GDK_d},
};
const struct {
  int tab;
  const char* label;
  guint key;
} kTabKeys[] = {
    {kBurningTab, "Burning", GDK_b}, {kSettingsTab, "Settings", GDK_s}, {kInfoTab, "Info", GDK_i}};

// The letter after "_" in a label, and the label without it.
Key KeyOfAction(const ActionRow& row, std::string& text) {
  const std::string label = row.label;
  const size_t mark = label.find('_');
  text = label.substr(0, mark) + label.substr(mark + 1);
  return {row.button, kBurningTab, text.c_str(),
          gdk_keyval_to_lower(gdk_unicode_to_keyval(static_cast<unsigned char>(label[mark + 1])))};
}

// Every key of the window: the table above and the action buttons.
std::vector<Key> AllKeys() {
  static std::string texts[kActionCount];
  std::vector<Key> keys(std::begin(kOtherKeys), std::end(kOtherKeys));
  for (size_t i = 0; i < kActionCount; ++i) keys.push_back(KeyOfAction(kActionTable[i], texts[i]));
  return keys;
}

guint MnemonicOf(GtkWidget* widget) {
  GtkWidget* label = GTK_IS_LABEL(widget) ? widget : gtk_bin_get_child(GTK_BIN(widget));
  return GTK_IS_LABEL(label) ? gtk_label_get_mnemonic_keyval(GTK_LABEL(label)) : GDK_VoidSymbol;
}

class MnemonicsTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    BuildWindowOnly();
    ProcessToolkitWork();
  }
  // Alt and the letter, as the X server delivers them to the window.
  void PressAlt(guint key) {
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(MainWindow())));
    event->key.send_event = TRUE;
    event->key.keyval = key;
    event->key.state = GDK_MOD1_MASK;
    event->key.time = GDK_CURRENT_TIME;
    // The toolkit looks keys up by their key code.
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_default(), key, &keys, &count) &&
        count > 0)
      event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    g_free(keys);
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
};

TEST_F(MnemonicsTest, EveryButtonAndTabHasALetterOfItsOwnOnItsTab) {
  std::map<int, std::map<guint, std::string>> taken;  // tab -> letter -> whose
  for (const auto& tab : kTabKeys) {
    SCOPED_TRACE(tab.label);
    GtkWidget* label =
        gtk_notebook_get_tab_label(GTK_NOTEBOOK(WidgetHandle(kMainPanel)), TabPage(tab.tab));
    EXPECT_EQ(MnemonicOf(label), tab.key);
    EXPECT_EQ(TabLabel(tab.tab), tab.label);
    for (int other : {kBurningTab, kSettingsTab, kInfoTab}) taken[other][tab.key] = tab.label;
  }
  for (const Key& key : AllKeys()) {
    SCOPED_TRACE(key.text);
    GtkWidget* widget = WidgetHandle(key.number);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(MnemonicOf(widget), key.key);
    EXPECT_EQ(GetText(key.number), key.text);
    EXPECT_EQ(taken[key.tab].count(key.key), 0u) << "also " << taken[key.tab][key.key];
    taken[key.tab][key.key] = key.text;
  }
  // Every button and check box of the fixed tabs is in the tables above.
  size_t buttons = kActionCount;
  for (WidgetId number : kFixedWidgets) {
    GtkWidget* widget = WidgetHandle(number);
    buttons += widget && GTK_IS_BUTTON(widget);
  }
  EXPECT_EQ(buttons, AllKeys().size());
}

// Alt with a letter presses the button (after the toolkit's short press, and the keyboard grab
// it holds meanwhile) or switches the tab.
TEST_F(MnemonicsTest, AltAndTheLetterGiveTheSameEventOrTabAsAClick) {
  VORLAX_NEEDS_OWN_X_SERVER();
  for (const auto& tab : kTabKeys) {
    SCOPED_TRACE(tab.label);
    PressAlt(tab.key);
    ProcessToolkitWork();
    EXPECT_EQ(GetState(kMainPanel), tab.tab);
  }
  for (const Key& key : AllKeys()) {
    SCOPED_TRACE(key.text);
    gtk_notebook_set_current_page(GTK_NOTEBOOK(WidgetHandle(kMainPanel)), key.tab);
    ProcessToolkitWork();
    ClearEventQueue();
    PressAlt(key.key);
    bool pressed = false;
    const gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
    while (!pressed && g_get_monotonic_time() < deadline) {
      gtk_main_iteration_do(FALSE);
      for (int n = QueuedEventCount(); n > 0; --n) {
        AppEvent event = PollEvent();
        pressed = pressed || (event.kind == kEventWidget && event.object == key.number &&
                              event.type == kEventPlain);
      }
      g_usleep(5000);
    }
    EXPECT_TRUE(pressed);
  }
}

}  // namespace
}  // namespace vorlax::gui::testing
