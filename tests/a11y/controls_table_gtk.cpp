// SPDX-License-Identifier: GPL-2.0-or-later
// Prints the controls of the main window as an accessibility client finds them, one
// "role<TAB>name" a line: the window, its tabs and every widget of the widget table (the fixed
// widget numbers and the buttons of the action table), built as the program builds them, with the
// roles and names of the toolkit's accessibility module. The accessibility test checks what AT-SPI
// shows against this list, so that no list of the window's controls is copied into a test. Usage
// (with a display): a11y_controls
#include <atk/atk.h>
#include <gtk/gtk.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "base/widget_ids.h"
#include "gui/main_window.h"
#include "gui/widgets.h"
#include "tool/action_table.h"

namespace {

void Print(AtkObject* accessible) {
  const char* name = atk_object_get_name(accessible);
  std::printf("%s\t%s\n", atk_role_get_name(atk_object_get_role(accessible)), name ? name : "");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--window-size") == 0) {
    std::printf("%d %d\n", vorlax::gui::kWindowWidth, vorlax::gui::kWindowHeight);
    return 0;
  }
  // The roles and names are those of GAIL, the module that screen readers reach GTK 2 through;
  // no bridge to a bus is needed for them.
  setenv("GTK_MODULES", "gail", 1);
  setenv("NO_AT_BRIDGE", "1", 1);
  gtk_init(&argc, &argv);
  if (!vorlax::gui::BuildMainWindow(vorlax::gui::WindowSetup())) return 1;
  Print(gtk_widget_get_accessible(vorlax::gui::MainWindow()));
  std::vector<int> numbers(std::begin(vorlax::kFixedWidgets), std::end(vorlax::kFixedWidgets));
  for (const vorlax::ActionRow& row : vorlax::kActionTable) numbers.push_back(row.button);
  for (int number : numbers) {
    GtkWidget* widget = vorlax::gui::WidgetHandle(number);
    if (!widget) {
      std::fprintf(stderr, "a11y_controls: the widget table made no widget %d\n", number);
      return 1;
    }
    AtkObject* accessible = gtk_widget_get_accessible(widget);
    if (number != vorlax::kMainPanel) {
      Print(accessible);
      continue;
    }
    // The tab row: a client finds the tabs as the notebook's children.
    for (int i = 0; i < atk_object_get_n_accessible_children(accessible); ++i) {
      AtkObject* tab = atk_object_ref_accessible_child(accessible, i);
      Print(tab);
      g_object_unref(tab);
    }
  }
  return 0;
}
