// SPDX-License-Identifier: GPL-2.0-or-later
// How long a 16 MiB HEX file takes to open in its tab (ShowHexFile, until the toolkit has done
// all the work it caused, the text view's layout included), and the longest pause of the main
// loop meanwhile, that is the longest time the window does not answer. Its neighbour, measured
// in the same run: a bare GtkTextView of the same size and font in a new page of the same tab
// container, filled with the same text by one insert. And the check of the file's records
// (read, checked, its console lines), against opening its tab.
#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "../tests/support/hex_records.h"
#include "base/widget_ids.h"
#include "base/window.h"
#include "gui/display_font.h"
#include "gui/main_window.h"
#include "gui/widgets.h"
#include "gui/window.h"
#include "models/hex_view.h"
#include "models/line_reader.h"

namespace {

using Clock = std::chrono::steady_clock;

// The whole text of a text view.
std::string TextOf(GtkWidget* view) {
  if (!view) return "";
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  g_autofree gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  return text;
}

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Timing {
  double total_ms = 0;
  double longest_pause_ms = 0;
};

// Runs `open`, then the main loop until nothing is left to do; the pause is the longest of the
// call itself and of each main loop iteration.
Timing Measure(const std::function<void()>& open) {
  Timing timing;
  const Clock::time_point start = Clock::now();
  open();
  timing.longest_pause_ms = MillisecondsSince(start);
  while (gtk_events_pending()) {
    const Clock::time_point step = Clock::now();
    gtk_main_iteration_do(FALSE);
    timing.longest_pause_ms = std::max(timing.longest_pause_ms, MillisecondsSince(step));
  }
  timing.total_ms = MillisecondsSince(start);
  return timing;
}

void RemoveLastTab() {
  GtkNotebook* panel = GTK_NOTEBOOK(vorlax::gui::WidgetHandle(vorlax::kMainPanel));
  gtk_notebook_remove_page(panel, gtk_notebook_get_n_pages(panel) - 1);
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// The neighbour: the text view a HEX tab holds, made and filled with GTK calls alone.
void OpenBareView(const std::string& text) {
  GtkWidget* page = gtk_fixed_new();
  GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_AUTOMATIC,
                                 GTK_POLICY_AUTOMATIC);
  GtkWidget* view = gtk_text_view_new();
  gtk_text_view_set_editable(GTK_TEXT_VIEW(view), FALSE);
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_NONE);
  gtk_widget_modify_font(view, const_cast<PangoFontDescription*>(vorlax::gui::DisplayFont()));
  gtk_container_add(GTK_CONTAINER(scrolled), view);
  gtk_widget_set_size_request(scrolled, 500, 450);
  gtk_fixed_put(GTK_FIXED(page), scrolled, 10, 10);
  gtk_widget_show_all(page);
  gtk_notebook_append_page(GTK_NOTEBOOK(vorlax::gui::WidgetHandle(vorlax::kMainPanel)), page,
                           gtk_label_new("bare"));
  GtkTextIter end;
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
  gtk_text_buffer_get_end_iter(buffer, &end);
  gtk_text_buffer_insert(buffer, &end, text.data(), static_cast<gint>(text.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "needs an X server\n");
    return 1;
  }
  using namespace vorlax;
  using namespace vorlax::gui;
  char directory[] = "/tmp/vorlax-hex-bench-XXXXXX";
  if (!mkdtemp(directory)) return 1;
  const std::string path = std::string(directory) + "/big.hex";
  const std::string content = test_support::NumberedHexRecords(kHexReadLimit);
  std::ofstream(path, std::ios::binary) << content;
  // What the view shows: the lines, without the last line feed (ASCII, so UTF-8 already).
  const std::string shown = content.substr(0, content.size() - 1);

  LoadDisplayFont("Monospace", 8);
  if (!BuildMainWindow(WindowSetup())) return 1;
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  Timing ours{1e12, 1e12};
  Timing bare{1e12, 1e12};
  Timing check{1e12, 1e12};
  bool whole = true;
  // The better of two rounds each, taken in turns.
  for (int round = 0; round < 2; ++round) {
    Timing tab = Measure([&] { ShowHexFile(MainWindowInterface(), path); });
    whole = whole && TextOf(WidgetHandle(kInfoEditor + round + 1)) == shown;
    RemoveLastTab();
    Timing view = Measure([&] { OpenBareView(shown); });
    RemoveLastTab();
    Timing checked = Measure([&] { CheckHexFile(MainWindowInterface(), path); });
    check.total_ms = std::min(check.total_ms, checked.total_ms);
    ours = {std::min(ours.total_ms, tab.total_ms),
            std::min(ours.longest_pause_ms, tab.longest_pause_ms)};
    bare = {std::min(bare.total_ms, view.total_ms),
            std::min(bare.longest_pause_ms, view.longest_pause_ms)};
  }
  DestroyMainWindow();
  std::remove(path.c_str());
  rmdir(directory);
  if (!whole) {
    std::printf("HEX tab of a 16 MiB file: the tab does not show the whole file\n");
    return 1;
  }
  std::printf(
      "HEX tab of a 16 MiB file: %.2f s, %.2fx a bare GtkTextView filled with the same "
      "text (%.2f s) (target: at most 1.5x)\n",
      ours.total_ms / 1000, ours.total_ms / bare.total_ms, bare.total_ms / 1000);
  std::printf(
      "HEX tab of a 16 MiB file: the window answers within %.0f ms at any time while it "
      "is built (the bare view's one insert: %.0f ms) (target: under 100 ms)\n",
      ours.longest_pause_ms, bare.longest_pause_ms);
  std::printf(
      "Checking a 16 MiB HEX file: %.3f s, %.2fx reading it into its tab (%.2f s) (target: at "
      "most 0.5x)\n",
      check.total_ms / 1000, check.total_ms / ours.total_ms, ours.total_ms / 1000);
  return 0;
}
