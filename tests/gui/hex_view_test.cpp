// SPDX-License-Identifier: GPL-2.0-or-later
// The HEX file tabs on the real window: replacing tabs by file name, widget numbers, "Load
// HEX-File" with its chooser, the text shown, and files that are missing or cannot be read.
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "../support/hex_records.h"
#include "base/app_state.h"
#include "base/widget_ids.h"
#include "base/window.h"
#include "gui/main_window.h"
#include "gui/widgets.h"
#include "gui/window.h"
#include "gui_fixture.h"
#include "models/hex_view.h"
#include "models/line_reader.h"
#include "support/widget_readers.h"

namespace vorlax::gui::testing {
namespace {

using Labels = std::vector<std::string>;

Labels TabLabels() {
  Labels labels;
  for (int i = 0; i < TabCount(); ++i) labels.push_back(TabLabel(i));
  return labels;
}

// The number of the text view on a tab page, or -1.
int ViewOnTab(int tab) {
  for (int number = kFirstHexEditor; number < kFirstHexEditor + 100; ++number)
    if (HasWidget(number) && gtk_widget_get_parent(OuterHandle(number)) == TabPage(tab))
      return number;
  return -1;
}

class HexViewTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    BuildWindowOnly();
  }
  void PressLoad() {
    ClearEventQueue();
    gtk_button_clicked(GTK_BUTTON(WidgetHandle(kLoadHexButton)));
    PumpAndDispatch();
  }
};

TEST_F(HexViewTest, TabsAreReplacedByFileNameOnly) {
  mkdir("a", 0755);
  mkdir("b", 0755);
  WriteFile("a/x.hex", ":00000001FF\n");
  WriteFile("b/x.hex", ":020000040000FA\n");
  WriteFile("X.hex", "upper\n");
  WriteFile("Burning", "a file\n");
  ShowHexFile(MainWindowInterface(), dir_ + "/a/x.hex");
  ShowHexFile(MainWindowInterface(), dir_ + "/X.hex");
  ShowHexFile(MainWindowInterface(),
              dir_ + "/b/x.hex");  // same name, other folder: replaces the first tab
  EXPECT_EQ(TabLabels(), (Labels{"Burning", "Settings", "Info", "X.hex", "x.hex"}));
  EXPECT_EQ(ViewText(ViewOnTab(4)), ":020000040000FA");
  ShowHexFile(MainWindowInterface(), dir_ + "/Burning");
  ShowHexFile(MainWindowInterface(), dir_ + "/Burning");
  EXPECT_EQ(TabLabels(), (Labels{"Burning", "Settings", "Info", "X.hex", "x.hex", "Burning"}));
  EXPECT_EQ(ViewText(ViewOnTab(5)), "a file");
  EXPECT_EQ(ViewOnTab(0), -1);  // the fixed tab is untouched
  // Double quotes belong to the file name: these are three files with three tabs.
  WriteFile("x\"1.hex", "one\n");
  WriteFile("x\"2.hex", "two\n");
  WriteFile("\"a.hex", "a\n");
  ShowHexFile(MainWindowInterface(), dir_ + "/x\"1.hex");
  ShowHexFile(MainWindowInterface(), dir_ + "/x\"2.hex");
  ShowHexFile(MainWindowInterface(), dir_ + "/\"a.hex");
  EXPECT_EQ(TabLabels(), (Labels{"Burning", "Settings", "Info", "X.hex", "x.hex", "Burning",
                                 "x\"1.hex", "x\"2.hex", "\"a.hex"}));
  EXPECT_EQ(ViewText(ViewOnTab(6)), "one");
  EXPECT_EQ(ViewText(ViewOnTab(7)), "two");
  EXPECT_EQ(GetState(kMainPanel), kBurningTab);
}

TEST_F(HexViewTest, WidgetNumbersAreNeverReused) {
  WriteFile("one.hex", "1\n");
  WriteFile("two.hex", "2\n");
  ShowHexFile(MainWindowInterface(), dir_ + "/one.hex");
  ASSERT_TRUE(HasWidget(35));
  EXPECT_EQ(ViewOnTab(3), 35);
  SetState(kMainPanel, 3);
  ClearEventQueue();
  // Escape, as the window delivers it.
  PressKey(GDK_Escape);
  PumpAndDispatch();
  EXPECT_EQ(TabCount(), 3);
  EXPECT_FALSE(HasWidget(35));
  ShowHexFile(MainWindowInterface(), dir_ + "/two.hex");
  EXPECT_EQ(ViewOnTab(3), 36);
  EXPECT_EQ(ViewText(36), "2");
  EXPECT_EQ(TabView(3), 36);
  // The same file again: a new view with a new number.
  WriteFile("two.hex", "2 changed\n");
  ShowHexFile(MainWindowInterface(), dir_ + "/two.hex");
  EXPECT_EQ(TabCount(), 4);
  EXPECT_EQ(ViewOnTab(3), 37);
  EXPECT_EQ(ViewText(37), "2 changed");
}

TEST_F(HexViewTest, LoadSetsSourceAndRemembersPathWithoutSwitchingTab) {
  WriteFile("first.hex", ":00000001FF\n");
  state_.settings.last_source = dir_ + "/stored.hex";
  SetState(kMainPanel, kSettingsTab);
  dialogs_.chosen = {dir_ + "/first.hex"};
  PressLoad();
  ASSERT_EQ(dialogs_.calls.size(), 1u);
  const ChooserRequest& request = dialogs_.calls[0].request;
  EXPECT_EQ(request.mode, ChooserMode::kOpen);
  EXPECT_EQ(request.title, "Please select HEX-File!");
  EXPECT_EQ(request.preset, dir_ + "/stored.hex");
  EXPECT_EQ(request.filter_list, "HEX-Files (*.hex)|*.hex|All Files|*.*");
  EXPECT_EQ(request.active_filter, 0);
  EXPECT_EQ(GetText(kSourceFileEntry), dir_ + "/first.hex");
  EXPECT_EQ(state_.settings.last_source, dir_ + "/first.hex");
  EXPECT_EQ(TabLabels(), (Labels{"Burning", "Settings", "Info", "first.hex"}));
  EXPECT_EQ(GetState(kMainPanel), kSettingsTab);
  EXPECT_EQ(ViewText(35), ":00000001FF");
}

TEST_F(HexViewTest, ChooserStartsAtLastChosenPathNotAtTypedText) {
  WriteFile("a.hex", "a\n");
  WriteFile("b.hex", "b\n");
  state_.settings.last_source = dir_ + "/";
  // Typed by hand, as a user would (the entry raises its own events).
  gtk_entry_set_text(GTK_ENTRY(WidgetHandle(kSourceFileEntry)), "/somewhere/typed.hex");
  dialogs_.chosen = {dir_ + "/a.hex"};
  PressLoad();
  gtk_entry_set_text(GTK_ENTRY(WidgetHandle(kSourceFileEntry)), "/else/typed.hex");
  dialogs_.chosen = {""};  // cancelled: nothing changes
  PressLoad();
  EXPECT_EQ(GetText(kSourceFileEntry), "/else/typed.hex");
  EXPECT_EQ(TabCount(), 4);
  dialogs_.chosen = {dir_ + "/b.hex"};
  PressLoad();
  ASSERT_EQ(dialogs_.calls.size(), 3u);
  EXPECT_EQ(dialogs_.calls[0].request.preset, dir_ + "/");
  EXPECT_EQ(dialogs_.calls[1].request.preset, dir_ + "/a.hex");
  EXPECT_EQ(dialogs_.calls[2].request.preset, dir_ + "/a.hex");
  EXPECT_EQ(GetText(kSourceFileEntry), dir_ + "/b.hex");
  EXPECT_EQ(TabView(TabCount() - 1), kFirstHexEditor + 1) << "two views were opened";
}

TEST_F(HexViewTest, TextIsShownLineByLine) {
  const struct {
    const char* name;
    std::string content;
    std::string shown;
  } cases[] = {
      {"crlf.hex", ":10000000AA\r\n:00000001FF\r\n", ":10000000AA\n:00000001FF"},
      {"cr.hex", "a\rb\r", "a\nb"},
      {"leading.hex", "\n\n:00000001FF", ":00000001FF"},
      {"nul.hex", std::string("ab\0cd\n", 6), "ab\ncd"},
      {"latin.hex", "\xA4\n", "\xE2\x82\xAC"},  // the file's bytes are ISO-8859-15
      {"empty.hex", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(c.name, c.content);
    ShowHexFile(MainWindowInterface(), dir_ + "/" + c.name);
    EXPECT_EQ(ViewText(ViewOnTab(TabCount() - 1)), c.shown);
  }
}

TEST_F(HexViewTest, LongRecordIsNotWrappedAndScrollsSideways) {
  std::string record = ":" + std::string(600, 'A');
  WriteFile("long.hex", record + "\n:00000001FF\n");
  ShowHexFile(MainWindowInterface(), dir_ + "/long.hex");
  GtkWidget* view = WidgetHandle(35);
  GtkWidget* scrolled = OuterHandle(35);
  ASSERT_TRUE(GTK_IS_TEXT_VIEW(view));
  ASSERT_TRUE(GTK_IS_SCROLLED_WINDOW(scrolled));
  EXPECT_EQ(gtk_text_view_get_wrap_mode(GTK_TEXT_VIEW(view)), GTK_WRAP_NONE);
  EXPECT_FALSE(gtk_text_view_get_editable(GTK_TEXT_VIEW(view)));
  GtkPolicyType horizontal, vertical;
  gtk_scrolled_window_get_policy(GTK_SCROLLED_WINDOW(scrolled), &horizontal, &vertical);
  EXPECT_EQ(horizontal, GTK_POLICY_AUTOMATIC);
  int width = 0, height = 0;
  gtk_widget_get_size_request(scrolled, &width, &height);
  EXPECT_EQ(width, kHexViewRow.width);
  EXPECT_EQ(height, kHexViewRow.height);
  int x = -1, y = -1;
  gtk_container_child_get(GTK_CONTAINER(TabPage(3)), scrolled, "x", &x, "y", &y, nullptr);
  EXPECT_EQ(x, kHexViewRow.x);
  EXPECT_EQ(y, kHexViewRow.y);
  // Laid out on screen, the line is wider than the view: the horizontal range exceeds a page.
  SetState(kMainPanel, 3);
  GtkAdjustment* adjustment = gtk_scrolled_window_get_hadjustment(GTK_SCROLLED_WINDOW(scrolled));
  // The text view lays its lines out in idle steps.
  for (int i = 0; i < 200 && gtk_adjustment_get_upper(adjustment) <=
                                 gtk_adjustment_get_page_size(adjustment) * 2;
       ++i) {
    ProcessToolkitWork();
    g_usleep(10000);
  }
  EXPECT_GT(gtk_adjustment_get_upper(adjustment), gtk_adjustment_get_page_size(adjustment) * 2);
  EXPECT_EQ(ViewText(35), record + "\n:00000001FF");
}

TEST_F(HexViewTest, MissingFileGivesEmptyTabAndAdvancesCounter) {
  ShowHexFile(MainWindowInterface(), dir_ + "/none.hex");
  EXPECT_EQ(TabLabels(), (Labels{"Burning", "Settings", "Info", "none.hex"}));
  EXPECT_EQ(ViewText(35), "");
  EXPECT_EQ(TabView(3), 35);
  EXPECT_TRUE(dialogs_.calls.empty());
}

TEST_F(HexViewTest, UnreadableFileGetsTabWithOneLineSayingWhy) {
  // Tests run as root, who may read anything: a directory cannot be read as a file.
  ASSERT_EQ(mkdir("locked.hex", 0755), 0);
  ShowHexFile(MainWindowInterface(), dir_ + "/locked.hex");
  ASSERT_EQ(TabLabels(), (Labels{"Burning", "Settings", "Info", "locked.hex"}));
  std::string shown = ViewText(35);
  EXPECT_NE(shown.find("could not be read"), std::string::npos) << shown;
  EXPECT_NE(shown.find("locked.hex"), std::string::npos) << shown;
  EXPECT_EQ(shown.find('\n'), std::string::npos) << shown;
  EXPECT_TRUE(dialogs_.calls.empty());
}

// Runs the main loop until the view has all its text (for at most 60 s).
void WaitUntilFilled(int number) {
  const gint64 deadline = g_get_monotonic_time() + 60 * G_USEC_PER_SEC;
  while (ViewBeingFilled(number) && g_get_monotonic_time() < deadline) gtk_main_iteration_do(FALSE);
}

TEST_F(HexViewTest, ASixteenMebibyteFileIsShownWholeWhileTheWindowKeepsWorking) {
  // About seventeen times the read-out of a PIC24FJ256 (0.96 MB).
  const std::string content = test_support::NumberedHexRecords(kHexReadLimit);
  ASSERT_GT(content.size(), kHexReadLimit - 44);
  WriteFile("big.hex", content);
  ShowHexFile(MainWindowInterface(), dir_ + "/big.hex");
  ASSERT_EQ(TabLabels(), (Labels{"Burning", "Settings", "Info", "big.hex"}));
  ASSERT_TRUE(ViewBeingFilled(35));
  // A key pressed now is handled as soon as the main loop runs, not after the whole file.
  ClearEventQueue();
  PutKeyPress(GDK_Escape);
  const gint64 deadline = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
  while (QueuedEventCount() == 0 && g_get_monotonic_time() < deadline) gtk_main_iteration_do(FALSE);
  ASSERT_EQ(QueuedEventCount(), 1);
  EXPECT_TRUE(ViewBeingFilled(35)) << "the key press waited until the tab was complete";
  // What is appended meanwhile comes after the file's text.
  AppendViewLine(35, "after");
  WaitUntilFilled(35);
  ASSERT_FALSE(ViewBeingFilled(35));
  const std::string shown = ViewText(35);
  EXPECT_EQ(shown.size(), content.size() - 1 + 6);
  EXPECT_TRUE(shown == content.substr(0, content.size() - 1) + "\nafter")
      << "the tab shows something else than the file, first 100 bytes: " << shown.substr(0, 100);
}

TEST_F(HexViewTest, ATabReplacedOrClosedWhileItIsFilledIsGone) {
  const std::string content = test_support::NumberedHexRecords(size_t{4} << 20);
  WriteFile("big.hex", content);
  ShowHexFile(MainWindowInterface(), dir_ + "/big.hex");
  ASSERT_TRUE(ViewBeingFilled(35));
  // The same file again replaces the tab that is still being filled.
  ShowHexFile(MainWindowInterface(), dir_ + "/big.hex");
  EXPECT_FALSE(HasWidget(35));
  ASSERT_TRUE(ViewBeingFilled(36));
  WaitUntilFilled(36);
  EXPECT_TRUE(ViewText(36) == content.substr(0, content.size() - 1));
  // Closed with Escape while it is filled: nothing of it is left to fill.
  ShowHexFile(MainWindowInterface(), dir_ + "/big.hex");
  ASSERT_TRUE(ViewBeingFilled(37));
  SetState(kMainPanel, 3);
  ClearEventQueue();
  PressKey(GDK_Escape);
  ASSERT_TRUE(PumpAndDispatch());
  EXPECT_EQ(TabLabels(), (Labels{"Burning", "Settings", "Info"}));
  EXPECT_FALSE(HasWidget(37));
  ProcessToolkitWork();
}

}  // namespace
}  // namespace vorlax::gui::testing
