// SPDX-License-Identifier: GPL-2.0-or-later
// The display font (font 0): used by the Info view, the console picture and the HEX views.
#pragma once
#include <string>

#include "base/text.h"

typedef struct _PangoFontDescription PangoFontDescription;

namespace vorlax::gui {

// Starts the toolkit's font set-up: the first font map has Fontconfig read its configuration in
// a thread of its own. Called before the display is opened and the files are read, it reads
// meanwhile; otherwise the window's first text would wait for it.
void PrepareFonts();

// Loads the font from the "Font" setting: the name before the first ",", the size in points
// from the number after it. A size of 0 takes the toolkit's default size.
void LoadDisplayFont(const std::string& name, int size_points);
// Null until loaded.
const PangoFontDescription* DisplayFont();
void ReleaseDisplayFont();

}  // namespace vorlax::gui
