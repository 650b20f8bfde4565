// SPDX-License-Identifier: GPL-2.0-or-later
// Files that follow the editor, on the real window with GIO's file monitors: a HEX tab whose
// file is replaced by a rename or rewritten in place is reloaded where it stands, a file gone
// leaves its tab, and a change that settles during a tool run is taken after it.
#include <gtk/gtk.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/widget_ids.h"
#include "base/window.h"
#include "control/hex_tab_handlers.h"
#include "gui/application.h"
#include "gui/file_monitor.h"
#include "gui/main_window.h"
#include "gui/widgets.h"
#include "gui/window.h"
#include "gui_fixture.h"
#include "models/hex_view.h"
#include "support/widget_readers.h"

namespace vorlax::gui::testing {
namespace {

using Lines = std::vector<std::string>;

const std::string kFirst = ":0400000000300028A4\n:00000001FF\n";
const std::string kSecond = ":020000000102FB\n:040010000030002894\n:00000001FF\n";

int CountOf(const Lines& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

class FollowTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    BuildWindowOnly();
    WriteFile("blink.hex", kFirst);
    WriteFile("other.hex", kFirst);
    TakeSourceFile(MainWindowInterface(), state_, dir_ + "/blink.hex");
    ShowHexFile(MainWindowInterface(), dir_ + "/other.hex");
    FollowFileChanges(MainWindowInterface(), state_);
  }
  // Runs the loop's part (the toolkit's work, the settled changes) until `line` has been in the
  // console `times` times; a generous deadline for a loaded machine.
  void WaitForLine(const std::string& line, int times = 1) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (CountOf(ConsoleLines(), line) < times && std::chrono::steady_clock::now() < deadline) {
      ProcessToolkitWork();
      FollowFileChanges(MainWindowInterface(), state_);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(CountOf(ConsoleLines(), line), times) << "waiting for: " << line;
  }
  std::string Shown() { return ViewText(TabView(kFirstHexTab)); }
};

const std::string kReloaded = "blink.hex changed on disk: reloaded in its tab";

TEST_F(FollowTest, AFileReplacedByARenameIsReloadedInItsTabWhereItStands) {
  SetState(kMainPanel, kFirstHexTab + 1);
  // As editors save: a new file renamed over the old.
  WriteFile("blink.hex.new", kSecond);
  ASSERT_EQ(rename("blink.hex.new", "blink.hex"), 0);
  WaitForLine(kReloaded);
  EXPECT_EQ(Shown(), kSecond.substr(0, kSecond.size() - 1));
  EXPECT_EQ(TabLabel(kFirstHexTab), "blink.hex");
  EXPECT_EQ(TabLabel(kFirstHexTab + 1), "other.hex");
  EXPECT_EQ(GetState(kMainPanel), kFirstHexTab + 1);
  EXPECT_EQ(ClosedConsoleLines().back(),
            "blink.hex fills 0x0000-0x0001, 0x0010-0x0013 (6 data bytes)");
  // The new file is followed in its turn: rewritten in place, in two steps, it is reloaded again.
  {
    std::ofstream file("blink.hex", std::ios::trunc);
    file << ":0400000000300028A4\n" << std::flush;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    file << ":0400000000300028A5\n:00000001FF\n";
  }
  WaitForLine(kReloaded, 2);
  // The last reload shows the whole file, its faulty record marked.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (Shown().find(":00000001FF") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    ProcessToolkitWork();
    FollowFileChanges(MainWindowInterface(), state_);
  }
  EXPECT_EQ(Shown(), ":0400000000300028A4\n:0400000000300028A5\n:00000001FF");
  EXPECT_EQ(MarkedViewLines(TabView(kFirstHexTab)), (std::vector<LineSpan>{{1, 1}}));
  EXPECT_EQ(CountOf(ConsoleLines(), "other.hex changed on disk: reloaded in its tab"), 0);
}

TEST_F(FollowTest, AFileGoneLeavesItsTabAndIsTakenAgainWhenItComesBack) {
  ASSERT_EQ(unlink("blink.hex"), 0);
  WaitForLine("blink.hex is gone from disk; its tab stays");
  EXPECT_EQ(TabCount(), kFirstHexTab + 2);
  EXPECT_EQ(Shown(), kFirst.substr(0, kFirst.size() - 1));
  WriteFile("blink.hex", kSecond);
  WaitForLine(kReloaded);
  EXPECT_EQ(Shown(), kSecond.substr(0, kSecond.size() - 1));
}

TEST_F(FollowTest, AChangeDuringAToolRunIsTakenAfterTheRun) {
  // The tool changes the file and waits well past the half second before it ends.
  WriteScript("vorlax", "printf '%s' '" + kSecond + "' > '" + dir_ +
                            "/blink.hex'\nsleep 1.5\necho tool done\n");
  state_.tool_directory = dir_;
  SetText(kSocketCombo, "18 Pin");
  ClearEventQueue();
  gtk_button_clicked(GTK_BUTTON(WidgetHandle(kEraseButton)));
  PumpAndDispatch();
  // The run is over; its change settled during it and waits.
  EXPECT_EQ(CountOf(ConsoleLines(), "tool done"), 1);
  EXPECT_EQ(CountOf(ConsoleLines(), kReloaded), 0);
  EXPECT_EQ(Shown(), kFirst.substr(0, kFirst.size() - 1));
  FollowFileChanges(MainWindowInterface(), state_);
  WaitForLine(kReloaded);
  EXPECT_EQ(Shown(), kSecond.substr(0, kSecond.size() - 1));
}

// The line at the top of the view.
int TopLine(GtkTextView* view) {
  GdkRectangle visible;
  gtk_text_view_get_visible_rect(view, &visible);
  GtkTextIter top;
  gtk_text_view_get_line_at_y(view, &top, visible.y, nullptr);
  return gtk_text_iter_get_line(&top);
}

TEST_F(FollowTest, AReloadedTabStaysWhereItWasScrolledTo) {
  std::string lines;
  for (int i = 0; i < 300; ++i) lines += ":0400000000300028A4\n";
  WriteFile("blink.hex", lines);
  ShowHexFile(MainWindowInterface(), dir_ + "/blink.hex");  // now the last tab
  const int tab = TabCount() - 1;
  SetState(kMainPanel, tab);
  const int view = TabView(tab);
  GtkTextView* text_view = GTK_TEXT_VIEW(WidgetHandle(view));
  GtkAdjustment* adjustment = gtk_text_view_get_vadjustment(text_view);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  auto pump_until = [&](const std::function<bool()>& done) {
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      ProcessToolkitWork();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  };
  // Scrolled down as the user would, once the view is laid out.
  ASSERT_TRUE(pump_until([&] { return gtk_adjustment_get_upper(adjustment) > 3000; }));
  gtk_adjustment_set_value(adjustment, 1500);
  ASSERT_TRUE(pump_until([&] { return TopLine(text_view) > 50; }));
  const int top = TopLine(text_view);
  WriteFile("blink.hex", ":020000040000FA\n" + lines);
  MainWindowInterface().ReloadFileTab(tab);
  EXPECT_EQ(TabView(tab), view) << "reloaded in the same view";
  EXPECT_TRUE(pump_until([&] {
    return gtk_adjustment_get_value(adjustment) == 1500 && TopLine(text_view) == top;
  })) << "the view stands at "
      << gtk_adjustment_get_value(adjustment) << ", line " << TopLine(text_view)
      << " on top, not line " << top;
  EXPECT_EQ(ViewText(view).substr(0, 16), ":020000040000FA\n");
}

}  // namespace
}  // namespace vorlax::gui::testing
