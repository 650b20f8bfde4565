// How long a family change takes when the family holds 5,000 devices: FillTypeCombo into the
// real type combo box, plus the toolkit work it causes, in a list of 20,000 devices.
#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>

#include "app/app_state.h"
#include "app/display_font.h"
#include "app/main_window.h"
#include "app/widget_ids.h"
#include "app/widgets.h"
#include "selection/selection.h"

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "needs an X server\n");
    return 1;
  }
  using namespace vorlax;
  for (int n = 0; n < 20000; ++n) {
    std::string family = n < 5000 ? "PIC16" : "PIC1" + std::to_string(n % 15);
    App().devices.push_back(DeviceEntry{"PIC16F" + std::to_string(n), 18, family});
  }
  LoadDisplayFont("Monospace", 8);
  if (!BuildMainWindow(WindowSetup())) return 1;
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    auto start = std::chrono::steady_clock::now();
    FillTypeCombo("PIC16");
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    auto end = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
    FillTypeCombo("PIC10");
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  }
  std::printf("family change to a family of %d devices: %.1f ms (target: under 100 ms, not felt)\n",
              ItemCount(kTypeCombo) == 0 ? 0 : 5000, best);
  DestroyMainWindow();
  return 0;
}
