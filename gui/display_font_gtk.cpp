// SPDX-License-Identifier: GPL-2.0-or-later
// Font 0 as a Pango font description.
#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <algorithm>

#include "base/text.h"
#include "gui/display_font.h"
#include "storage/settings.h"

namespace vorlax::gui {
namespace {
PangoFontDescription* g_display_font = nullptr;
}

void PrepareFonts() {
  // The same font map that the toolkit's text contexts take (the default one of this thread).
  pango_cairo_font_map_get_default();
}

void LoadDisplayFont(const std::string& name, int size_points) {
  ReleaseDisplayFont();
  g_display_font = pango_font_description_from_string(DisplayForm(name).c_str());
  // Clamped before the multiplication, which would overflow for absurd settings.
  size_points = std::clamp(size_points, 0, kMaxFontSize);
  int size = size_points * PANGO_SCALE;
  if (size_points <= 0) {
    // No size given: the toolkit's default font size for that family.
    GtkStyle* style = gtk_widget_get_default_style();
    size = style && style->font_desc ? pango_font_description_get_size(style->font_desc) : 0;
    if (size <= 0) size = 10 * PANGO_SCALE;
  }
  pango_font_description_set_size(g_display_font, size);
}

const PangoFontDescription* DisplayFont() { return g_display_font; }

void ReleaseDisplayFont() {
  if (g_display_font) pango_font_description_free(g_display_font);
  g_display_font = nullptr;
}

}  // namespace vorlax::gui
