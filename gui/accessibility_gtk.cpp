// SPDX-License-Identifier: GPL-2.0-or-later
// Accessible names and label relations of the main window's widgets. Buttons, check boxes,
// frames, labels and tabs are named after their labels by the toolkit's accessibility module;
// entries, combo boxes, the scroll bar and the text views show no label and are named here.
#include <gtk/gtk.h>

#include "app/text.h"
#include "app/widget_ids.h"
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

}  // namespace

void NameForReaders(GtkWidget* widget, const std::string& name) {
  if (widget) atk_object_set_name(gtk_widget_get_accessible(widget), DisplayForm(name).c_str());
}

void NameForReaders(int number, const std::string& name) {
  NameForReaders(WidgetHandle(number), name);
}

void NameWindowControls() {
  for (const ReaderName& row : kReaderNames) NameForReaders(row.number, row.name);
  for (const LabelFor& row : kLabelsFor) {
    AtkObject* label = AccessibleOf(row.label);
    AtkObject* control = AccessibleOf(row.control);
    if (!label || !control) continue;
    atk_object_add_relationship(label, ATK_RELATION_LABEL_FOR, control);
    atk_object_add_relationship(control, ATK_RELATION_LABELLED_BY, label);
  }
}

}  // namespace vorlax::gui
