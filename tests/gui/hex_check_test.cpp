// SPDX-License-Identifier: GPL-2.0-or-later
// Checked HEX files on the real window: the console lines of a file with damaged records, its
// faulty lines marked in its tab (also in a big file filled a piece at a time) and drawn so.
#include <gtk/gtk.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/widget_ids.h"
#include "base/window.h"
#include "gui/main_window.h"
#include "gui/widgets.h"
#include "gui/window.h"
#include "gui_fixture.h"
#include "models/hex_view.h"
#include "support/widget_readers.h"

namespace vorlax::gui::testing {
namespace {

using Lines = std::vector<std::string>;
using Spans = std::vector<LineSpan>;

class HexCheckTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    BuildWindowOnly();
  }
  // Pumps until the view's fill is done (a generous deadline for a loaded machine).
  void WaitForFill(int view) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ViewBeingFilled(view) && std::chrono::steady_clock::now() < deadline)
      gtk_main_iteration_do(FALSE);
    ASSERT_FALSE(ViewBeingFilled(view));
  }
};

// Pixels of the light red of marked lines in the band of view line `line`, as the X server
// shows the view.
int MarkedPixelsOnLine(int view_number, int line) {
  GtkTextView* view = GTK_TEXT_VIEW(WidgetHandle(view_number));
  GtkTextIter at;
  gtk_text_buffer_get_iter_at_line(gtk_text_view_get_buffer(view), &at, line);
  gint y = 0, height = 0;
  gtk_text_view_get_line_yrange(view, &at, &y, &height);
  gint wx = 0, wy = 0;
  gtk_text_view_buffer_to_window_coords(view, GTK_TEXT_WINDOW_TEXT, 0, y, &wx, &wy);
  return PixelsWhere(gtk_text_view_get_window(view, GTK_TEXT_WINDOW_TEXT), wy, height,
                     [](int red, int green, int blue) {
                       return red > 240 && green > 185 && green < 215 && blue > 185 && blue < 215;
                     });
}

TEST_F(HexCheckTest, DamagedRecordsAreNamedInTheConsoleAndMarkedInTheTab) {
  WriteFile("blink.hex",
            "\n"                 // an empty first line does not show
            ":020000040000FA\n"  // 2
            ":0E00000007309F00831685018312850A0528AC\n"
            ":0400000000300028A5\n"  // 4: checksum
            ":04001000003000\n"      // 5: truncated
            ":02400E00503F21\n"
            "0400000000300028A4\n"  // 7: start code
            ":00000001FF\n"
            ":00000001FF\n");  // 9: after the end
  ShowHexFile(MainWindowInterface(), dir_ + "/blink.hex");
  EXPECT_EQ(ClosedConsoleLines(),
            (Lines{"blink.hex:4: checksum 0xA5, the record's bytes need 0xA4",
                   "blink.hex:5: truncated: the length byte says 4 bytes of data, 2 follow",
                   "blink.hex:7: no start code ':' (the record begins with '0')",
                   "blink.hex:9: record after the end record",
                   "blink.hex fills 0x0000-0x000D, 0x400E-0x400F (16 data bytes)"}));
  const int view = TabView(3);
  ASSERT_EQ(view, kFirstHexEditor);
  // View lines count from the first text: file line n is view line n - 2.
  EXPECT_EQ(MarkedViewLines(view), (Spans{{2, 3}, {5, 5}, {7, 7}}));

  // Drawn so: the marked lines on light red, the others not. (Polled until the picture is
  // whole: the window of another test may come over this one meanwhile.)
  SetState(kMainPanel, 3);
  std::string last_seen;  // the pixels of each line at the last look
  auto drawn_as_marked = [&] {
    // In front of the other tests' windows, with everything drawn.
    gdk_window_raise(gtk_widget_get_window(MainWindow()));
    gdk_display_sync(gdk_display_get_default());
    ProcessToolkitWork();
    gdk_window_process_all_updates();
    gdk_display_sync(gdk_display_get_default());
    bool as_marked = true;
    last_seen.clear();
    for (int line = 0; line < 8; ++line) {
      const bool marked = line == 2 || line == 3 || line == 5 || line == 7;
      const int pixels = MarkedPixelsOnLine(view, line);
      last_seen += " " + std::to_string(line) + ":" + std::to_string(pixels);
      as_marked = as_marked && (marked ? pixels > 100 : pixels == 0);
    }
    return as_marked;
  };
  bool drawn = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!(drawn = drawn_as_marked()) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(drawn) << "light red pixels of each line (line:pixels):" << last_seen;

  // The same file repaired: shown again, nothing is marked and no fault is named.
  WriteFile("blink.hex", ":0400000000300028A4\n:00000001FF\n");
  ShowHexFile(MainWindowInterface(), dir_ + "/blink.hex");
  EXPECT_EQ(ClosedConsoleLines().back(), "blink.hex fills 0x0000-0x0003 (4 data bytes)");
  EXPECT_TRUE(MarkedViewLines(TabView(3)).empty());
}

TEST_F(HexCheckTest, ABigFileIsMarkedAsItsPiecesComeIn) {
  // 2 MiB of correct records with three faulty ones: early, at the end of a piece and last.
  std::string content;
  const std::string good = ":0400000000300028A4\n";
  const size_t records = (size_t{2} << 20) / good.size();
  const std::vector<size_t> faulty = {3, (size_t{256} << 10) / good.size(), records - 1};
  for (size_t i = 0; i < records; ++i)
    content +=
        std::find(faulty.begin(), faulty.end(), i) != faulty.end() ? ":0400000000300028A0\n" : good;
  WriteFile("big.hex", content + ":00000001FF\n");
  ShowHexFile(MainWindowInterface(), dir_ + "/big.hex");
  const int view = TabView(3);
  ASSERT_TRUE(ViewBeingFilled(view)) << "the file is to be filled in pieces";
  WaitForFill(view);
  Spans expected;
  for (size_t line : faulty) expected.push_back({line, line});
  EXPECT_EQ(MarkedViewLines(view), expected);
  EXPECT_EQ(ClosedConsoleLines().size(), 4u);
}

TEST_F(HexCheckTest, FilesThatCannotBeReadAreNotChecked) {
  ShowHexFile(MainWindowInterface(), dir_ + "/missing.hex");
  mkdir("folder.hex", 0755);
  ShowHexFile(MainWindowInterface(), dir_ + "/folder.hex");
  EXPECT_TRUE(ClosedConsoleLines().empty());
  EXPECT_EQ(TabCount(), 5);
}

}  // namespace
}  // namespace vorlax::gui::testing
