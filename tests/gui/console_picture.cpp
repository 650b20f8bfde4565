// SPDX-License-Identifier: GPL-2.0-or-later
// The console picture as the tests read it: rows with text, and the picture on the X server.
#include "console_picture.h"

#include <gtk/gtk.h>

#include <cstring>

#include "base/widget_ids.h"
#include "control/dispatch.h"
#include "gui/console_view.h"
#include "gui/events.h"
#include "gui/main_window.h"
#include "gui/widgets.h"
#include "gui/window.h"

namespace vorlax::gui::testing {
namespace {

// Passing FALSE keeps each iteration from blocking, so this returns as soon as nothing is pending.
void FinishToolkitWork() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

}  // namespace

int ConsoleWidth() {
  for (const WidgetSpec& row : WidgetRows())
    if (row.number == kConsoleImage) return row.width;
  return 0;
}

int ConsoleHeight() {
  for (const WidgetSpec& row : WidgetRows())
    if (row.number == kConsoleImage) return row.height;
  return 0;
}

// Steps by the rowstride, not width times channels, because a pixbuf may pad its rows.
const guchar* PicturePixel(GdkPixbuf* picture, int x, int y) {
  return gdk_pixbuf_get_pixels(picture) + y * gdk_pixbuf_get_rowstride(picture) +
         x * gdk_pixbuf_get_n_channels(picture);
}

bool IsDarkPixel(const guchar* p) { return p[0] < 100 && p[1] < 100 && p[2] < 100; }

// Compares only the three colour bytes of each pixel, so row padding and an alpha channel cannot
// make equal pictures differ. A null picture matches nothing.
static bool SamePixels(GdkPixbuf* a, GdkPixbuf* b) {
  if (!a || !b || gdk_pixbuf_get_width(a) != gdk_pixbuf_get_width(b) ||
      gdk_pixbuf_get_height(a) != gdk_pixbuf_get_height(b))
    return false;
  for (int y = 0; y < gdk_pixbuf_get_height(a); ++y)
    for (int x = 0; x < gdk_pixbuf_get_width(a); ++x)
      if (std::memcmp(PicturePixel(a, x, y), PicturePixel(b, x, y), 3) != 0) return false;
  return true;
}

std::string InkedRows(GdkPixbuf* picture) {
  std::string rows;
  for (int row = 0; row < 12; ++row) {
    bool dark = false;
    // Row 1, for example, is judged by y 16 to 22 alone. The picture must be at least
    // ConsoleWidth() wide and 143 pixels high, as the last band ends at y 142.
    for (int y = row * kConsoleRowHeight + 4; y <= row * kConsoleRowHeight + 10 && !dark; ++y)
      for (int x = 0; x < ConsoleWidth() && !dark; ++x)
        dark = IsDarkPixel(PicturePixel(picture, x, y));
    rows += dark ? 'X' : '_';
  }
  return rows;
}

GdkPixbuf* ShownConsolePicture() {
  GtkWidget* image = WidgetHandle(kConsoleImage);
  GtkAllocation area;
  gtk_widget_get_allocation(image, &area);
  // The image widget draws its picture centred in its area.
  const int x = area.x + (area.width - ConsoleWidth()) / 2;
  const int y = area.y + (area.height - ConsoleHeight()) / 2;
  const gint64 deadline = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
  while (g_get_monotonic_time() < deadline) {
    // The order matters: the first sync lets the raise reach the server, the pending events then
    // bring in exposures, the updates paint them, and the second sync has the drawing done before
    // the read.
    gdk_window_raise(gtk_widget_get_window(MainWindow()));
    gdk_display_sync(gdk_display_get_default());
    FinishToolkitWork();
    gdk_window_process_all_updates();
    gdk_display_sync(gdk_display_get_default());
    GdkPixbuf* shown = gdk_pixbuf_get_from_drawable(nullptr, gtk_widget_get_window(image), nullptr,
                                                    x, y, 0, 0, ConsoleWidth(), ConsoleHeight());
    // The widget's pixbuf is fetched anew in each round, since the work above may have replaced
    // it.
    if (SamePixels(shown, gtk_image_get_pixbuf(GTK_IMAGE(image)))) return shown;
    if (shown) g_object_unref(shown);
    g_usleep(10000);
  }
  return nullptr;
}

void SettleLikeTheEventLoop(AppState& state) {
  // A redraw waits at most a frame; this is many frames however slowly the machine runs, as
  // only the time that passed counts.
  const gint64 quiet_us = 200 * 1000;
  size_t lines = Console().LineCount();
  gint64 since = g_get_monotonic_time();
  while (g_get_monotonic_time() - since < quiet_us) {
    for (AppEvent event = PollEvent(); event.kind != kEventNothingPending; event = PollEvent())
      Dispatch(MainWindowInterface(), state, event);
    // The quiet time restarts after the dispatching, so a dispatch that takes 400 ms and adds
    // lines is still followed by a full 200 ms of waiting. Text that leaves the line count
    // unchanged does not restart it.
    if (Console().LineCount() != lines) {
      lines = Console().LineCount();
      since = g_get_monotonic_time();
    }
    g_usleep(2000);
  }
}

}  // namespace vorlax::gui::testing
