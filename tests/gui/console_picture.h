// SPDX-License-Identifier: GPL-2.0-or-later
// Reading the console picture for the tests: which of its twelve rows carry text, from a
// picture in memory or from what the X server shows of the console image.
#pragma once
#include <string>

#include "base/app_state.h"

typedef struct _GdkPixbuf GdkPixbuf;
typedef unsigned char guchar;

namespace vorlax::gui::testing {

// The console image's size, as its row of the widget table gives it.
int ConsoleWidth();
int ConsoleHeight();
constexpr int kConsoleRowHeight = 12;

// The red, green and blue bytes of a pixel.
const guchar* PicturePixel(GdkPixbuf* picture, int x, int y);
bool IsDarkPixel(const guchar* pixel);

// One character per row of twelve pixels: 'X' when the row's band from the top of the capitals
// to the base line holds a dark pixel, '_' when it holds none. The descenders of the row above
// reach two pixels into the next row, so they stay outside the band.
std::string InkedRows(GdkPixbuf* picture);

// The console image's area as the X server shows it, read back from the window (owned by the
// caller). The window is raised first, and the read repeated, until no other client's window
// lies over it: until the read matches the picture the image widget holds (for at most 30 s;
// null then).
GdkPixbuf* ShownConsolePicture();

// Runs the program's event loop work as the loop would while the user waits: dispatches every
// event and does the toolkit's work, also the work that waits for a frame, until a while has
// passed without new lines.
void SettleLikeTheEventLoop(AppState& state);

}  // namespace vorlax::gui::testing
