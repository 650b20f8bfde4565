// The console on the Burning tab: the process-wide log, drawn twelve lines at a time into the
// console picture, with its scroll bar.
#pragma once
#include <string>
#include <string_view>

#include "views/console_log.h"

typedef struct _GdkPixbuf GdkPixbuf;

namespace vorlax {

ConsoleLog& Console();

// Append to the log, then redraw once.
void AppendText(std::string_view text);
void AppendLine(std::string_view text);

// Draws the visible lines into a new picture, shows it and brings the scroll bar up to date.
void Redraw();

// The scroll bar's handler: the bar's position becomes the scroll position, then Redraw.
void OnConsoleScroll();

// The picture last shown (owned by the console; for tests). Null before the first Redraw.
GdkPixbuf* ConsolePicture();

// Drops the picture and starts a new, empty log (shutdown, tests).
void ReleaseConsole();

}  // namespace vorlax
