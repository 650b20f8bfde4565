// SPDX-License-Identifier: GPL-2.0-or-later
// Names and relations for screen readers and other accessibility clients: the controls of the
// window by what they are for, and the labels and frames that stand for a control.
#pragma once
#include <string>

typedef struct _GtkWidget GtkWidget;

namespace vorlax::gui {

// Names the controls that show no label of their own and ties the labels and frames to the
// controls they stand for. Called once the window's widgets exist.
void NameWindowControls();

// Gives the widget of that number an accessible name (program text).
void NameForReaders(int number, const std::string& name);
void NameForReaders(GtkWidget* widget, const std::string& name);

}  // namespace vorlax::gui
