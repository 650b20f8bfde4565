// SPDX-License-Identifier: GPL-2.0-or-later
// The console as screen readers see it: the console image is a widget of its own type whose
// accessible object is a read-only text, the log's text, announcing what is appended. Nothing
// of this exists until an accessibility client asks for the console's accessible.
#pragma once

typedef struct _GtkWidget GtkWidget;

namespace vorlax::gui {

// A new, empty console image.
GtkWidget* NewConsoleImage();

// Tells readers about the text appended since the last call (a text change and the caret at the
// end); does nothing when no reader ever asked for the console.
void AnnounceConsoleText();

// To be called before the log is replaced by a new one: readers forget its text.
void ForgetConsoleText();

}  // namespace vorlax::gui
