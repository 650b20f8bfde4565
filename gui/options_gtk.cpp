// SPDX-License-Identifier: GPL-2.0-or-later
// The command line: GLib's option parser with the toolkit's group, and the version text.
#include <gtk/gtk.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gui/main_window.h"
#include "gui/options.h"
#include "storage/config_folder.h"
#include "storage/dropped_file.h"

namespace vorlax::gui {
namespace {

#ifndef VORLAX_BUILD_VERSION
#define VORLAX_BUILD_VERSION "unknown"
#endif

// True when everything written to standard output got there (not so on a full disk or a
// closed pipe); otherwise one line on standard error says so.
bool FinishStandardOutput() {
  const bool failed_before = std::ferror(stdout);
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  if (flushed && !failed_before) return true;
  const int error = flushed ? 0 : errno;
  std::fprintf(stderr, "vorlaxgui: standard output could not be written%s%s\n", error ? ": " : "",
               error ? std::strerror(error) : "");
  return false;
}

// GLib prints the --help texts itself and ends the process with exit(0): a failed write is
// seen here, while the command line is read, and ends it with status 1 instead.
bool& HelpMayBePrinted() {
  static bool may = false;
  return may;
}
void CheckHelpWritten() {
  if (HelpMayBePrinted() && !FinishStandardOutput()) _exit(1);
}

}  // namespace

int ParseCommandLine(int& argc, char**& argv, CommandLineRequest& request) {
  gboolean show_version = FALSE;
  gboolean use_config_folder = FALSE;
  gboolean auto_write = FALSE;
  g_auto(GStrv) files = nullptr;
  const std::string config_folder_help = "Work in " + ConfigFolder() + " (made when missing)";
  const GOptionEntry entries[] = {
      {"version", 'V', 0, G_OPTION_ARG_NONE, &show_version, "Show the version and exit", nullptr},
      {"config-folder", 0, 0, G_OPTION_ARG_NONE, &use_config_folder, config_folder_help.c_str(),
       nullptr},
      {"auto-write", 0, 0, G_OPTION_ARG_NONE, &auto_write,
       "Write the source file to the PIC each time it changes (as AutoWrite = 1 does)", nullptr},
      {G_OPTION_REMAINING, 0, 0, G_OPTION_ARG_FILENAME_ARRAY, &files, nullptr, nullptr},
      {nullptr, 0, 0, G_OPTION_ARG_NONE, nullptr, nullptr, nullptr},
  };
  g_autoptr(GOptionContext) context = g_option_context_new("[FILE...]");
  g_option_context_set_summary(
      context,
      "The front end of the vorlax PIC programmer tool. Start it in the directory that holds\n"
      "vorlaxGUI.ini, picDB.ini and info.txt, or give --config-folder. Each FILE (a HEX file)\n"
      "opens in a tab of its own; the last one becomes the source file. HEX files shown are\n"
      "reloaded when they change on disk.");
  g_option_context_add_main_entries(context, entries, nullptr);
  // FALSE: the display is opened afterwards, so that a missing one is reported as such.
  g_option_context_add_group(context, gtk_get_option_group(FALSE));
  HelpMayBePrinted() = true;
  std::atexit(CheckHelpWritten);
  g_autoptr(GError) error = nullptr;
  bool parsed = g_option_context_parse(context, &argc, &argv, &error);
  HelpMayBePrinted() = false;
  if (!parsed) {
    std::fprintf(stderr, "vorlaxgui: %s (see vorlaxgui --help)\n",
                 error ? error->message : "the command line cannot be read");
    return 2;
  }
  if (show_version) {
    std::printf("vorlaxGUI %s (build %s)\n", kVersionText, VORLAX_BUILD_VERSION);
    return FinishStandardOutput() ? 0 : 1;
  }
  request.use_config_folder = use_config_folder;
  request.auto_write = auto_write;
  // Relative names mean what they meant where the program was started.
  g_autofree gchar* start_directory = g_get_current_dir();
  for (gchar** file = files; file && *file; ++file)
    request.file_uris.push_back(FileArgumentUri(*file, start_directory));
  return -1;
}

}  // namespace vorlax::gui
