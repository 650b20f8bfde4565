// SPDX-License-Identifier: GPL-2.0-or-later
// Drawing the console picture with Pango on a Cairo image, shown in the console image widget.
#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <memory>

#include "base/text.h"
#include "base/widget_ids.h"
#include "gui/console_accessible.h"
#include "gui/console_view.h"
#include "gui/display_font.h"
#include "gui/widgets.h"
#include "models/console_text.h"

namespace vorlax::gui {
namespace {

constexpr int kPictureWidth = 530;
constexpr int kPictureHeight = 150;
constexpr int kRowHeight = 12;

GdkPixbuf* g_picture = nullptr;

// Appending only marks the picture as out of date; it is drawn once before the window is next
// painted (an idle callback of higher priority than GTK's redraws), and at most once a frame
// while the text keeps coming, so that a flood of lines costs a few redraws, not one per line.
constexpr int kFrameMs = 16;
bool g_picture_stale = false;
guint g_redraw_source = 0;
gint64 g_last_redraw_us = 0;

gboolean RedrawWhenDue(gpointer) {
  g_redraw_source = 0;
  if (g_picture_stale) Redraw();
  return G_SOURCE_REMOVE;
}

void MarkPictureStale() {
  g_picture_stale = true;
  if (g_redraw_source != 0) return;
  const gint64 since_ms = (g_get_monotonic_time() - g_last_redraw_us) / 1000;
  if (since_ms >= kFrameMs) {
    g_redraw_source = g_idle_add_full(GDK_PRIORITY_REDRAW - 10, RedrawWhenDue, nullptr, nullptr);
  } else {
    g_redraw_source =
        g_timeout_add_full(GDK_PRIORITY_REDRAW - 10, static_cast<guint>(kFrameMs - since_ms),
                           RedrawWhenDue, nullptr, nullptr);
  }
}

void CancelPendingRedraw() {
  if (g_redraw_source != 0) g_source_remove(g_redraw_source);
  g_redraw_source = 0;
}

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct LayoutDeleter {
  void operator()(PangoLayout* l) const { g_object_unref(l); }
};

// Copies the Cairo picture (native-endian xRGB words) into a 24-bit RGB pixbuf.
GdkPixbuf* ToPixbuf(cairo_surface_t* surface) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, kPictureWidth, kPictureHeight);
  if (!pixbuf) return nullptr;
  cairo_surface_flush(surface);
  const unsigned char* source = cairo_image_surface_get_data(surface);
  int source_stride = cairo_image_surface_get_stride(surface);
  guchar* target = gdk_pixbuf_get_pixels(pixbuf);
  int target_stride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int y = 0; y < kPictureHeight; ++y) {
    const uint32_t* in = reinterpret_cast<const uint32_t*>(source + y * source_stride);
    guchar* out = target + y * target_stride;
    for (int x = 0; x < kPictureWidth; ++x) {
      uint32_t pixel = in[x];
      out[3 * x] = (pixel >> 16) & 0xFF;
      out[3 * x + 1] = (pixel >> 8) & 0xFF;
      out[3 * x + 2] = pixel & 0xFF;
    }
  }
  return pixbuf;
}

// Control characters are stored in the log as they came; Pango cannot lay out some of them (a
// zero byte, for one), so they are drawn as blanks.
std::string Drawable(std::string_view line) {
  std::string text(line);
  for (char& c : text) c = ShownConsoleCharacter(c);
  return text;
}

std::unique_ptr<ConsoleLog>& ConsoleInstance() {
  static std::unique_ptr<ConsoleLog> log = std::make_unique<ConsoleLog>();
  return log;
}

}  // namespace

ConsoleLog& Console() { return *ConsoleInstance(); }

void AppendText(std::string_view text) {
  Console().AppendText(text);
  MarkPictureStale();
}

void AppendLine(std::string_view text) {
  Console().AppendLine(text);
  MarkPictureStale();
}

void Redraw() {
  AnnounceConsoleText();
  g_picture_stale = false;
  CancelPendingRedraw();
  g_last_redraw_us = g_get_monotonic_time();
  ConsoleLog& log = Console();
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPictureWidth, kPictureHeight));
  ConsoleDrawPlan plan = log.PlanRedraw();
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return;
  {
    std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_rectangle(cr.get(), 0, 0, kPictureWidth, kPictureHeight);
    cairo_fill(cr.get());
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    std::unique_ptr<PangoLayout, LayoutDeleter> layout(pango_cairo_create_layout(cr.get()));
    if (const PangoFontDescription* font = DisplayFont())
      pango_layout_set_font_description(layout.get(), font);
    for (size_t row = 0; row < plan.row_count; ++row) {
      // Pango falls back to other fonts for characters that the display font lacks.
      std::string utf8 = DisplayForm(Drawable(log.Line(plan.first_line + row)));
      pango_layout_set_text(layout.get(), utf8.data(), static_cast<int>(utf8.size()));
      cairo_move_to(cr.get(), 1, kRowHeight * static_cast<int>(row));
      pango_cairo_show_layout(cr.get(), layout.get());
    }
  }
  GdkPixbuf* picture = ToPixbuf(surface.get());
  if (!picture) return;
  if (g_picture) g_object_unref(g_picture);
  g_picture = picture;
  SetImagePicture(kConsoleImage, g_picture);
  SetScrollMaximum(kConsoleScrollbar, plan.scroll_max);
  SetState(kConsoleScrollbar, plan.scroll_position);
}

void ShowConsoleFrom(int position) {
  Console().SetScrollPosition(position);
  Redraw();
}

std::string ConsoleUtf8Text() {
  ConsoleText text(Console());
  return text.Text(0, text.CharacterCount());
}

void ShowConsoleEnd() {
  Console().ScrollToEnd();
  Redraw();
}

void ReleaseConsole() {
  CancelPendingRedraw();
  g_picture_stale = false;
  // A new log starts without a frame to wait for: its first redraw runs at the next chance.
  g_last_redraw_us = 0;
  if (g_picture) g_object_unref(g_picture);
  g_picture = nullptr;
  ConsoleInstance() = std::make_unique<ConsoleLog>();
  ForgetConsoleText();
}

}  // namespace vorlax::gui
