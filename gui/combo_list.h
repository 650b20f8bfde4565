// SPDX-License-Identifier: GPL-2.0-or-later
// The combo boxes of the widget table: a text list model that fills without work per row, a
// row renderer that needs no text layout to be sized, and a combo box of a fixed size.
#pragma once
#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace vorlax::gui {

// A combo box of text items over an empty item list, showing its one text column, for one that
// is given a fixed size (gtk_widget_set_size_request): a size request then does not measure its
// rows. Its list is not a GtkListStore: its items change only through the widget table's combo
// operations (gui/widgets.h), not through GTK's text combo calls (gtk_combo_box_append_text,
// gtk_combo_box_get_active_text).
GtkWidget* NewFixedSizeTextCombo();
// For long lists: rows of one line of the font, sized without laying out their text, and the
// list popup built when it first opens. A rebuild of the popup runs none of the combo's
// `change_handler` connections (the selection stays what it was).
void UseOneLineRows(GtkComboBox* combo, GCallback change_handler);
// Builds the popup's rows now when they are still to come (the views must hold every row before
// they are told of single new ones).
void BuildPopupRows(GtkComboBox* combo);

// The items of a combo box made by NewFixedSizeTextCombo, as UTF-8.
const std::vector<std::string>& ComboItemTexts(GtkComboBox* combo);
// Appends items (program text), telling the views of each row.
void AppendComboItems(GtkComboBox* combo, const std::vector<std::string>& texts);
// Gives the combo box a new list of `texts` (program text) that no view watched while it was
// filled; a popup that has not opened yet gets none of its rows.
void SetComboItems(GtkComboBox* combo, const std::vector<std::string>& texts);

}  // namespace vorlax::gui
