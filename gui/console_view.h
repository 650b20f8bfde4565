// SPDX-License-Identifier: GPL-2.0-or-later
// The console on the Burning tab: the process-wide log, drawn twelve lines at a time into the
// console picture, with its scroll bar.
#pragma once
#include <string>
#include <string_view>

#include "models/console_log.h"

typedef struct _GdkPixbuf GdkPixbuf;

namespace vorlax::gui {

ConsoleLog& Console();

// Append to the log and mark the picture as out of date: it is redrawn once before the window
// is next painted (at most once a frame).
void AppendText(std::string_view text);
void AppendLine(std::string_view text);

// Draws the visible lines into a new picture, shows it and brings the scroll bar up to date.
void Redraw();

// The scroll bar moved: `position` (the bar's value) becomes the scroll position, then Redraw.
void ShowConsoleFrom(int position);

// The whole log as readers get it (models/console_text.h), in UTF-8.
std::string ConsoleUtf8Text();

// The last lines are shown, wherever the console was scrolled: then Redraw.
void ShowConsoleEnd();

// Drops the picture and starts a new, empty log (shutdown, tests).
void ReleaseConsole();

}  // namespace vorlax::gui
