// SPDX-License-Identifier: GPL-2.0-or-later
// Benchmark driver: builds the real main window, runs the tool once through RunTool (or, with
// "sync", through the database synchronisation, with "autodetect", through autodetection) and
// prints the wall-clock and processor time of that run, how many console lines it left and the
// peak resident memory of the process.
#include <gtk/gtk.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/app_state.h"
#include "base/window.h"
#include "gui/console_view.h"
#include "gui/display_font.h"
#include "gui/main_window.h"
#include "gui/window.h"
#include "selection/autodetect.h"
#include "selection/device_sync.h"
#include "tests/support/peak_memory.h"
#include "tool/command_line.h"
#include "tool/tool_runner.h"

namespace {

double Seconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Processor time of the whole process (every thread), user and system.
double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void ProcessToolkitWork() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "bench_driver: no display\n");
    return 1;
  }
  const std::string mode = argc == 3 ? argv[2] : "";
  if ((argc != 2 && argc != 3) || (mode != "" && mode != "sync" && mode != "autodetect")) {
    std::fprintf(stderr, "usage: bench_driver TOOL_DIRECTORY [sync | autodetect]\n");
    return 2;
  }
  vorlax::gui::LoadDisplayFont("Monospace", 8);
  if (!vorlax::gui::BuildMainWindow(vorlax::gui::WindowSetup())) return 1;
  ProcessToolkitWork();
  vorlax::AppState state;
  state.tool_directory = argv[1];

  const double wall_start = Seconds(CLOCK_MONOTONIC);
  const double cpu_start = ProcessorSeconds();
  if (mode == "sync") {
    vorlax::SyncDeviceDatabase(vorlax::gui::MainWindowInterface(), state);
  } else if (mode == "autodetect") {
    vorlax::Autodetect(vorlax::gui::MainWindowInterface(), state);
  } else {
    vorlax::RunTool(vorlax::gui::MainWindowInterface(), state, vorlax::CommandLine());
  }
  const double wall = Seconds(CLOCK_MONOTONIC) - wall_start;
  const double cpu = ProcessorSeconds() - cpu_start;

  std::printf("wall %.6f\ncpu %.6f\nlines %zu\ndevices %zu\npeak_kb %ld\n", wall, cpu,
              vorlax::gui::Console().LineCount(), state.devices.size(),
              test_support::PeakResidentKb());
  vorlax::gui::DestroyMainWindow();
  vorlax::gui::ReleaseConsole();
  vorlax::gui::ReleaseDisplayFont();
  return 0;
}
