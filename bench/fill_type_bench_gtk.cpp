// SPDX-License-Identifier: GPL-2.0-or-later
// How long a family change takes when the family holds 5,000 devices: FillTypeCombo into the
// real type combo box, plus the toolkit work it causes, in a list of 20,000 devices. Its
// neighbour, measured in the same run: a stock GTK text combo box of the same size and popup
// style, its list cleared and refilled unwatched with the same items.
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/app_state.h"
#include "base/widget_ids.h"
#include "base/window.h"
#include "gui/combo_list.h"
#include "gui/display_font.h"
#include "gui/main_window.h"
#include "gui/widgets.h"
#include "gui/window.h"
#include "selection/selection.h"
#include "selection/selection_rules.h"

namespace {

void FinishToolkitWork() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// The best of several rounds of `fill`, each after `other` has filled another family.
double BestMilliseconds(const std::function<void()>& fill, const std::function<void()>& other) {
  double best = 1e9;
  for (int round = 0; round < 9; ++round) {
    other();
    FinishToolkitWork();
    auto start = std::chrono::steady_clock::now();
    fill();
    FinishToolkitWork();
    auto end = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
  }
  return best;
}

void StockFill(GtkComboBox* combo, const std::vector<std::string>& items) {
  GtkTreeModel* model = gtk_combo_box_get_model(combo);
  gtk_list_store_clear(GTK_LIST_STORE(model));
  g_object_ref(model);
  gtk_combo_box_set_model(combo, nullptr);
  GtkTreeIter iter;
  for (const std::string& item : items) {
    gtk_list_store_append(GTK_LIST_STORE(model), &iter);
    gtk_list_store_set(GTK_LIST_STORE(model), &iter, 0, item.c_str(), -1);
  }
  gtk_combo_box_set_model(combo, model);
  g_object_unref(model);
}

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "needs an X server\n");
    return 1;
  }
  using namespace vorlax;
  using namespace vorlax::gui;
  AppState state;
  for (int n = 0; n < 20000; ++n) {
    // 5,000 devices of "PIC16", the rest spread over 15 families of 1,000 ("PIC20" ... "PIC214").
    std::string family = n < 5000 ? "PIC16" : "PIC2" + std::to_string(n % 15);
    state.devices.push_back(DeviceEntry{"PIC16F" + std::to_string(n), 18, family});
  }
  LoadDisplayFont("Monospace", 8);
  if (!BuildMainWindow(WindowSetup())) return 1;
  FinishToolkitWork();
  double ours = BestMilliseconds([&] { FillTypeCombo(MainWindowInterface(), state, "PIC16"); },
                                 [&] { FillTypeCombo(MainWindowInterface(), state, "PIC20"); });
  const int items =
      static_cast<int>(ComboItemTexts(GTK_COMBO_BOX(WidgetHandle(kTypeCombo))).size());

  // The neighbour: named like the type combo, so that it gets the same list popup style.
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* fixed = gtk_fixed_new();
  GtkWidget* stock = gtk_combo_box_new_text();
  gtk_widget_set_name(stock, "vorlax-combo");
  gtk_widget_set_size_request(stock, 160, 30);
  gtk_fixed_put(GTK_FIXED(fixed), stock, 20, 100);
  gtk_container_add(GTK_CONTAINER(window), fixed);
  gtk_widget_show_all(window);
  const std::vector<std::string> family = TypeItems(state.devices, "PIC16");
  const std::vector<std::string> other = TypeItems(state.devices, "PIC20");
  double neighbour = BestMilliseconds([&] { StockFill(GTK_COMBO_BOX(stock), family); },
                                      [&] { StockFill(GTK_COMBO_BOX(stock), other); });
  gtk_widget_destroy(window);

  std::printf(
      "family change to a family of %d devices: %.1f ms (target: under 50 ms); "
      "%.2fx a stock combo box refilled with them (%.1f ms)\n",
      items, ours, ours / neighbour, neighbour);
  DestroyMainWindow();
  return 0;
}
