// SPDX-License-Identifier: GPL-2.0-or-later
// Accessible names and label relations of the main window's widgets. Buttons, check boxes,
// frames, labels and tabs are named after their labels by the toolkit's accessibility module;
// entries, combo boxes, the scroll bar and the text views show no label and are named here.
#include <gtk/gtk.h>

#include "base/text.h"
#include "base/widget_ids.h"
#include "gui/accessibility.h"
#include "gui/widgets.h"

namespace vorlax::gui {
namespace {

struct ReaderName {
  int number;
  const char* name;
};
const ReaderName kReaderNames[] = {
    {kSourceFileEntry, "Source file"},
    {kTypeCombo, "Type"},
    {kFamilyCombo, "Family"},
    {kSocketCombo, "Socket"},
    {kConsoleScrollbar, "Console position"},
    {kToolPathEntry, "Tool directory"},
    {kOwnerEntry, "Owner"},
    {kInfoEditor, "Info"},
};

// A label or frame drawn beside or around the control that it names.
struct LabelFor {
  int label;
  int control;
};
const LabelFor kLabelsFor[] = {
    {kSourceFrame, kSourceFileEntry},
    {kToolPathFrame, kToolPathEntry},
    {kOwnerLabel, kOwnerEntry},
};

AtkObject* AccessibleOf(int number) {
  GtkWidget* widget = WidgetHandle(number);
  return widget ? gtk_widget_get_accessible(widget) : nullptr;
}

// The combo boxes' lists pop up as a list. The toolkit's accessibility module then gives a
// combo's selected item as the child of the list's accessible at the active index, but that
// list's first child is its column header: a reader heard the item above the selected one.
// The selected item is the cell of the active row.
using RefSelection = AtkObject* (*)(AtkSelection*, gint);
RefSelection g_module_ref_selection = nullptr;

AtkObject* RefActiveRow(AtkSelection* selection, gint index) {
  GtkWidget* widget = GTK_IS_ACCESSIBLE(selection) ? GTK_ACCESSIBLE(selection)->widget : nullptr;
  if (index == 0 && widget && GTK_IS_COMBO_BOX(widget)) {
    GtkComboBox* combo = GTK_COMBO_BOX(widget);
    AtkObject* list = gtk_combo_box_get_popup_accessible(combo);
    if (list && ATK_IS_TABLE(list)) {
      const int active = gtk_combo_box_get_active(combo);
      return active < 0 ? nullptr : atk_table_ref_at(ATK_TABLE(list), active, 0);
    }
  }
  return g_module_ref_selection ? g_module_ref_selection(selection, index) : nullptr;
}

void SelectionIsTheActiveRow(AtkObject* combo) {
  if (!combo || !ATK_IS_SELECTION(combo)) return;  // no accessibility module loaded
  auto* selection = static_cast<AtkSelectionIface*>(
      g_type_interface_peek(G_OBJECT_GET_CLASS(combo), ATK_TYPE_SELECTION));
  if (!selection || selection->ref_selection == RefActiveRow) return;
  g_module_ref_selection = selection->ref_selection;
  selection->ref_selection = RefActiveRow;
}

}  // namespace

void NameForReaders(GtkWidget* widget, const std::string& name) {
  if (widget) atk_object_set_name(gtk_widget_get_accessible(widget), DisplayForm(name).c_str());
}

void NameForReaders(int number, const std::string& name) {
  NameForReaders(WidgetHandle(number), name);
}

void NameWindowControls() {
  for (const ReaderName& row : kReaderNames) NameForReaders(row.number, row.name);
  for (int combo : {kTypeCombo, kFamilyCombo, kSocketCombo})
    SelectionIsTheActiveRow(AccessibleOf(combo));
  for (const LabelFor& row : kLabelsFor) {
    AtkObject* label = AccessibleOf(row.label);
    AtkObject* control = AccessibleOf(row.control);
    if (!label || !control) continue;
    atk_object_add_relationship(label, ATK_RELATION_LABEL_FOR, control);
    atk_object_add_relationship(control, ATK_RELATION_LABELLED_BY, label);
  }
}

}  // namespace vorlax::gui
