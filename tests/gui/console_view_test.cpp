// SPDX-License-Identifier: GPL-2.0-or-later
// The console on the real window: which rows of the console picture carry text, the white
// background, and how the scroll bar and the scroll position follow each other.
#include <gtk/gtk.h>

#include <algorithm>
#include <string>

#include "base/widget_ids.h"
#include "console_picture.h"
#include "gui/console_view.h"
#include "gui/events.h"
#include "gui/widgets.h"
#include "gui_fixture.h"
#include "support/widget_readers.h"

namespace vorlax::gui::testing {
namespace {

constexpr int kRowHeight = kConsoleRowHeight;

bool IsWhite(const guchar* p) { return p[0] == 255 && p[1] == 255 && p[2] == 255; }

// Every pixel from line y on down is pure white.
bool WhiteFrom(GdkPixbuf* picture, int first_y) {
  for (int y = first_y; y < ConsoleHeight(); ++y)
    for (int x = 0; x < ConsoleWidth(); ++x)
      if (!IsWhite(PicturePixel(picture, x, y))) return false;
  return true;
}

// Lines in capitals and digits only, so that no descender reaches into the next row.
std::string Text(int n) { return "LINE " + std::to_string(n) + " ABCDEFGHIJKLMNOP 0123456789"; }

// A log text of lines 0 .. count-1 (the last without line feed, so it is the open line);
// the lines whose index is in `empty` are left empty.
std::string Lines(int count, const std::string& empty_at = "") {
  std::string text;
  for (int i = 0; i < count; ++i) {
    bool empty = empty_at.find("," + std::to_string(i) + ",") != std::string::npos;
    if (!empty) text += Text(i);
    if (i + 1 < count) text += "\n";
  }
  return text;
}

int ScrollEventsQueued() {
  int count = 0;
  for (int n = QueuedEventCount(); n > 0; --n) {
    AppEvent event = PollEvent();
    if (event.kind == kEventWidget && event.object == kConsoleScrollbar &&
        event.type == kEventPlain)
      ++count;
    QueueEvent(event);  // put it back at the tail, keeping the order
  }
  return count;
}

class ConsoleViewTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    BuildWindowOnly();
    ClearEventQueue();
  }
  GdkPixbuf* Picture() {
    GdkPixbuf* picture = ConsolePicture();
    EXPECT_NE(picture, nullptr);
    return picture;
  }
  // Reading the console brings its picture and bar up to date first, as painting would.
  int BarPosition() {
    LetTheConsoleRedraw();
    return GetState(kConsoleScrollbar);
  }
  int BarMaximum() {
    LetTheConsoleRedraw();
    return ScrollMaximum(kConsoleScrollbar);
  }
};

TEST_F(ConsoleViewTest, StartUpLineIsOneRowOnWhite) {
  AppendLine("Searching for vorlax ...");
  GdkPixbuf* picture = Picture();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(picture), ConsoleWidth());
  EXPECT_EQ(gdk_pixbuf_get_height(picture), ConsoleHeight());
  EXPECT_EQ(gdk_pixbuf_get_n_channels(picture), 3);
  EXPECT_FALSE(gdk_pixbuf_get_has_alpha(picture));
  // The image widget shows exactly this picture.
  EXPECT_EQ(gtk_image_get_pixbuf(GTK_IMAGE(WidgetHandle(kConsoleImage))), picture);

  EXPECT_EQ(InkedRows(picture), "X___________");
  // Text starts one pixel in: the first column stays white; the text is black (antialiased).
  int darkest = 255;
  for (int y = 0; y < kRowHeight; ++y) {
    EXPECT_TRUE(IsWhite(PicturePixel(picture, 0, y))) << "y=" << y;
    for (int x = 0; x < ConsoleWidth(); ++x) {
      const guchar* p = PicturePixel(picture, x, y);
      darkest = std::min(darkest, std::max({p[0], p[1], p[2]}) + 0);
    }
  }
  EXPECT_LE(darkest, 16);
  // Below the line (and its descenders) nothing but white.
  EXPECT_TRUE(WhiteFrom(picture, 2 * kRowHeight));
  EXPECT_EQ(BarMaximum(), 1);
  EXPECT_EQ(BarPosition(), 0);
}

TEST_F(ConsoleViewTest, EmptyLogIsBlankWhitePicture) {
  SetScrollMaximum(kConsoleScrollbar, 5);
  SetState(kConsoleScrollbar, 3);
  Redraw();
  GdkPixbuf* picture = Picture();
  ASSERT_NE(picture, nullptr);
  EXPECT_TRUE(WhiteFrom(picture, 0));
  EXPECT_EQ(BarMaximum(), 1);
  EXPECT_EQ(BarPosition(), 0);
}

TEST_F(ConsoleViewTest, TwelveLinesThenThirteenthThenScrollEvent) {
  // Lines 1 and 4 are empty, so that the row pattern tells which line is drawn first.
  AppendText(Lines(12, ",1,4,"));
  ASSERT_EQ(Console().LineCount(), 12u);
  GdkPixbuf* picture = Picture();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(InkedRows(picture), "X_XX_XXXXXXX");  // lines 0 .. 11
  EXPECT_EQ(Console().ScrollPosition(), 1);
  EXPECT_EQ(BarMaximum(), 1);
  EXPECT_EQ(BarPosition(), 0);
  EXPECT_EQ(ScrollEventsQueued(), 0);

  // The position runs one ahead of the bar's range (2 against 0 .. 1); the redraw takes it as
  // the bar clamps it and shows lines 1 .. 12 at once, without waiting for the scroll event.
  AppendText("\n" + Text(12));
  ASSERT_EQ(Console().LineCount(), 13u);
  EXPECT_EQ(Console().ScrollPosition(), 2);
  EXPECT_EQ(InkedRows(Picture()), "_XX_XXXXXXXX");  // lines 1 .. 12
  EXPECT_EQ(Console().ScrollPosition(), 1);
  EXPECT_EQ(BarMaximum(), 2);
  EXPECT_EQ(BarPosition(), 1);
  EXPECT_EQ(ScrollEventsQueued(), 1);  // the bar moved from 0 to 1

  ASSERT_TRUE(PumpAndDispatch());
  EXPECT_EQ(Console().ScrollPosition(), 1);
  EXPECT_EQ(InkedRows(Picture()), "_XX_XXXXXXXX");
  EXPECT_EQ(BarPosition(), 1);
  EXPECT_EQ(QueuedEventCount(), 0);  // the redraw left the bar where it was
}

TEST_F(ConsoleViewTest, UserScrollShowsTwelveLinesFromThere) {
  // Lines 5 .. 16 alternate: 5 has text, 6 is empty, ...; all others have text.
  AppendText(Lines(30, ",6,8,10,12,14,16,"));
  ASSERT_EQ(Console().LineCount(), 30u);
  ASSERT_TRUE(PumpAndDispatch());  // the bar went to its end; the view follows
  EXPECT_EQ(Console().ScrollPosition(), 18);
  EXPECT_EQ(BarMaximum(), 19);
  EXPECT_EQ(InkedRows(Picture()), "XXXXXXXXXXXX");  // lines 18 .. 29

  // The user drags the bar; a fraction is dropped.
  gboolean handled = FALSE;
  g_signal_emit_by_name(WidgetHandle(kConsoleScrollbar), "change-value", GTK_SCROLL_JUMP, 5.6,
                        &handled);
  EXPECT_EQ(ScrollEventsQueued(), 1);
  ASSERT_TRUE(PumpAndDispatch());
  EXPECT_EQ(Console().ScrollPosition(), 5);
  EXPECT_EQ(BarPosition(), 5);
  EXPECT_EQ(InkedRows(Picture()), "X_X_X_X_X_X_");  // lines 5 .. 16

  // A new line keeps the distance from the end: the contents move up by one row.
  AppendText("\n");
  EXPECT_EQ(Console().ScrollPosition(), 6);
  EXPECT_EQ(BarMaximum(), 20);
  EXPECT_EQ(BarPosition(), 6);
  ASSERT_TRUE(PumpAndDispatch());
  EXPECT_EQ(Console().ScrollPosition(), 6);
  EXPECT_EQ(InkedRows(Picture()), "_X_X_X_X_X_X");  // lines 6 .. 17
}

TEST_F(ConsoleViewTest, OneAppendPastTwelveLinesShowsTheLastTwelve) {
  AppendLine("Searching for vorlax ...");
  // Twenty lines in one call: the position runs ahead of the bar's range, and the redraw brings
  // it back to the last view (not to the open line alone).
  AppendText(Lines(20, ",12,") + "\n" + Text(99));
  size_t n = Console().LineCount();
  ASSERT_EQ(n, 22u);
  EXPECT_EQ(Console().ScrollPosition(), 21);
  EXPECT_EQ(InkedRows(Picture()), "XXX_XXXXXXXX");  // lines 10 .. 21
  EXPECT_EQ(Console().ScrollPosition(), 10);
  ASSERT_TRUE(PumpAndDispatch());
  EXPECT_EQ(Console().ScrollPosition(), 10);
  EXPECT_EQ(InkedRows(Picture()), "XXX_XXXXXXXX");
}

// Appending does not draw: a thousand lines leave the picture shown as it was until the
// toolkit gets to work (before painting) or the picture is read, and then it shows the end.
TEST_F(ConsoleViewTest, AppendsAreDrawnOnceBeforeTheNextPaint) {
  AppendLine("Searching for vorlax ...");
  GdkPixbuf* first = Picture();
  GtkImage* image = GTK_IMAGE(WidgetHandle(kConsoleImage));
  ASSERT_EQ(gtk_image_get_pixbuf(image), first);
  for (int i = 0; i < 1000; ++i) AppendLine(Text(i));
  EXPECT_EQ(gtk_image_get_pixbuf(image), first) << "an append drew the picture at once";
  // At most a frame later the toolkit's main loop draws it.
  const gint64 deadline = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
  while (gtk_image_get_pixbuf(image) == first && g_get_monotonic_time() < deadline) {
    gtk_main_iteration_do(FALSE);
    g_usleep(1000);
  }
  GdkPixbuf* drawn = gtk_image_get_pixbuf(image);
  EXPECT_NE(drawn, first);
  EXPECT_EQ(BarMaximum(), 1002 - 11);
  EXPECT_EQ(ConsolePicture(), drawn) << "nothing was left to draw";
}

}  // namespace
}  // namespace vorlax::gui::testing
