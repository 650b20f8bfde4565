// SPDX-License-Identifier: GPL-2.0-or-later
// The real modal dialogs: GTK message boxes, Yes/No questions and choosers.
#include <gtk/gtk.h>

#include <memory>

#include "base/file_filters.h"
#include "base/termination.h"
#include "base/text.h"
#include "gui/accessibility.h"
#include "gui/dialogs.h"
#include "gui/main_window.h"

namespace vorlax::gui {
namespace {

GtkWindow* Parent() {
  GtkWidget* window = MainWindow();
  return window ? GTK_WINDOW(window) : nullptr;
}

// Holds a reference of its own: a dialog that another X client destroyed while it was open is
// gone for the toolkit (its run returns as cancelled) but still ours to destroy and release.
struct DialogDeleter {
  void operator()(GtkWidget* dialog) const {
    gtk_widget_destroy(dialog);
    g_object_unref(dialog);
  }
};
using DialogPtr = std::unique_ptr<GtkWidget, DialogDeleter>;

DialogPtr OwnDialog(GtkWidget* dialog) {
  g_object_ref(dialog);
  return DialogPtr(dialog);
}

// What closes a dialog on a termination request.
struct DialogCloser {
  GtkWidget* dialog;
  gint response;
  guint watch = 0;
  guint repeat = 0;
};

// Cancels our dialog, and first any dialog that the toolkit opened over it (a chooser shows
// its own error boxes), whose loop would otherwise keep ours from returning.
void CancelDialogs(const DialogCloser& closer) {
  GList* windows = gtk_window_list_toplevels();
  for (GList* window = windows; window; window = window->next) {
    GtkWidget* widget = GTK_WIDGET(window->data);
    if (widget != closer.dialog && GTK_IS_DIALOG(widget) && gtk_widget_get_visible(widget))
      gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_DELETE_EVENT);
  }
  g_list_free(windows);
  gtk_dialog_response(GTK_DIALOG(closer.dialog), closer.response);
}

gboolean RespondAgain(gpointer data) {
  CancelDialogs(*static_cast<DialogCloser*>(data));
  return G_SOURCE_CONTINUE;
}

gboolean OnTerminationRequest(GIOChannel*, GIOCondition, gpointer data) {
  auto* closer = static_cast<DialogCloser*>(data);
  closer->watch = 0;
  CancelDialogs(*closer);
  // A response given while the dialog's own loop does not run yet (a nested loop of its
  // start-up) would be lost: it is given again until the dialog has returned.
  closer->repeat = g_timeout_add(100, RespondAgain, closer);
  return G_SOURCE_REMOVE;  // the pipe's bytes are left for the main loop's own watch
}

// Runs a modal dialog; a termination request closes it as if it was cancelled, so that the
// orderly end follows at once (a dialog opened after the request is not shown at all). A dialog
// that another X client destroyed counts as cancelled too.
gint RunDialog(GtkWidget* dialog, gint cancel_response) {
  if (TerminationRequested()) return cancel_response;
  DialogCloser closer{dialog, cancel_response};
  if (TerminationFd() >= 0) {
    GIOChannel* channel = g_io_channel_unix_new(TerminationFd());
    // Before the main loop's watch, which reads the pipe empty.
    closer.watch = g_io_add_watch_full(channel, G_PRIORITY_HIGH, G_IO_IN, OnTerminationRequest,
                                       &closer, nullptr);
    g_io_channel_unref(channel);
  }
  gint response = gtk_dialog_run(GTK_DIALOG(dialog));
  if (closer.watch != 0) g_source_remove(closer.watch);
  if (closer.repeat != 0) g_source_remove(closer.repeat);
  if (response == GTK_RESPONSE_NONE) return cancel_response;  // destroyed meanwhile
  return TerminationRequested() ? cancel_response : response;
}

std::string Absolute(const std::string& system_path) {
  if (g_path_is_absolute(system_path.c_str())) return system_path;
  g_autofree gchar* cwd = g_get_current_dir();
  g_autofree gchar* joined = g_build_filename(cwd, system_path.c_str(), nullptr);
  return joined;
}

// Adds a chosen path to GTK's recently-used list, which the choosers' "Recently Used" view
// shows. The type is given here, so the entry is there at once (add_item looks it up later).
void RememberAsRecent(const gchar* system_path) {
  g_autofree gchar* uri = g_filename_to_uri(system_path, nullptr, nullptr);
  if (!uri) return;
  g_autofree gchar* mime_type = g_file_test(system_path, G_FILE_TEST_IS_DIR)
                                    ? g_strdup("inode/directory")
                                    : g_content_type_guess(system_path, nullptr, 0, nullptr);
  GtkRecentData data = {};
  data.mime_type = mime_type;
  data.app_name = const_cast<gchar*>("vorlaxGUI");
  data.app_exec = const_cast<gchar*>("vorlaxgui %u");
  gtk_recent_manager_add_full(gtk_recent_manager_get_default(), uri, &data);
}

// A message box is named for readers after its kind ("Question", "Error"); they get its title
// instead, as it shows in the title bar.
void SetMessageTitle(GtkWidget* dialog, const std::string& title) {
  gtk_window_set_title(GTK_WINDOW(dialog), DisplayForm(title).c_str());
  NameForReaders(dialog, title);
}

void RealMessage(const std::string& title, const std::string& text) {
  DialogPtr dialog =
      OwnDialog(gtk_message_dialog_new(Parent(), GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                       GTK_BUTTONS_OK, "%s", DisplayForm(text).c_str()));
  SetMessageTitle(dialog.get(), title);
  RunDialog(dialog.get(), GTK_RESPONSE_OK);
}

bool RealAskYesNo(const std::string& title, const std::string& text) {
  DialogPtr dialog =
      OwnDialog(gtk_message_dialog_new(Parent(), GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION,
                                       GTK_BUTTONS_YES_NO, "%s", DisplayForm(text).c_str()));
  SetMessageTitle(dialog.get(), title);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog.get()), GTK_RESPONSE_YES);
  GtkWidget* yes = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog.get()), GTK_RESPONSE_YES);
  if (yes) gtk_widget_grab_focus(yes);
  return RunDialog(dialog.get(), GTK_RESPONSE_NO) == GTK_RESPONSE_YES;
}

// The question whether to stop the running tool, while it is open. It does not wait for its
// answer: the run it asks about goes on being read (and may end) while it is open.
GtkWidget* g_stop_question = nullptr;
constexpr gint kStopResponse = 1;

void OnStopAnswer(GtkDialog* dialog, gint response, gpointer) {
  if (response == kStopResponse) RequestEndByUser();
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void OnStopQuestionDestroyed(GtkWidget* dialog, gpointer) {
  if (g_stop_question == dialog) g_stop_question = nullptr;
}

// As a terminal asks before it closes with a process running: the default answer, with the
// focus, keeps the run going.
void RealAskToStopRun() {
  if (g_stop_question || TerminationRequested()) return;
  GtkWidget* dialog = gtk_message_dialog_new(Parent(), GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION,
                                             GTK_BUTTONS_NONE, "%s", kStopQuestionText);
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s",
                                           "Stopping it now may leave the device half-written.");
  SetMessageTitle(dialog, kStopQuestionTitle);
  gtk_dialog_add_button(GTK_DIALOG(dialog), kStopAnswer, kStopResponse);
  GtkWidget* keep =
      gtk_dialog_add_button(GTK_DIALOG(dialog), kKeepRunningAnswer, GTK_RESPONSE_CANCEL);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  g_signal_connect(dialog, "response", G_CALLBACK(OnStopAnswer), nullptr);
  g_signal_connect(dialog, "destroy", G_CALLBACK(OnStopQuestionDestroyed), nullptr);
  g_stop_question = dialog;
  gtk_widget_show(dialog);
  gtk_widget_grab_focus(keep);
}

// GTK keeps its recently-used list in the user's data folder (~/.local/share), which a new
// account lacks: without it each chosen file is a warning on standard error and is not kept.
void MakeRecentListFolder() { g_mkdir_with_parents(g_get_user_data_dir(), 0700); }

std::string RealChoose(const ChooserRequest& request) {
  MakeRecentListFolder();
  GtkFileChooserAction action = GTK_FILE_CHOOSER_ACTION_OPEN;
  const char* accept = GTK_STOCK_OPEN;
  if (request.mode == ChooserMode::kSave) {
    action = GTK_FILE_CHOOSER_ACTION_SAVE;
    accept = GTK_STOCK_SAVE;
  } else if (request.mode == ChooserMode::kFolder) {
    action = GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
  }
  DialogPtr dialog = OwnDialog(gtk_file_chooser_dialog_new(
      DisplayForm(request.title).c_str(), Parent(), action, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL,
      accept, GTK_RESPONSE_ACCEPT, nullptr));
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog.get());
  gtk_dialog_set_default_response(GTK_DIALOG(dialog.get()), GTK_RESPONSE_ACCEPT);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, request.confirm_overwrite);

  std::vector<FileFilter> filters = ParseFilterList(request.filter_list);
  for (size_t i = 0; i < filters.size(); ++i) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, DisplayForm(filters[i].name).c_str());
    for (const std::string& pattern : filters[i].patterns)
      gtk_file_filter_add_pattern(filter, DisplayForm(pattern).c_str());
    gtk_file_chooser_add_filter(chooser, filter);
    if (static_cast<int>(i) == request.active_filter) gtk_file_chooser_set_filter(chooser, filter);
  }

  // The preset is a file name, the system's bytes.
  ChooserPreset preset = ParsePreset(request.preset);
  if (preset.kind == ChooserPreset::kDefault) {
    // Not GTK's "Recently Used" view, empty on a first run: the program's working directory.
    g_autofree gchar* cwd = g_get_current_dir();
    gtk_file_chooser_set_current_folder(chooser, cwd);
  } else if (preset.kind == ChooserPreset::kFolder) {
    gtk_file_chooser_set_current_folder(chooser, Absolute(preset.folder).c_str());
  } else if (preset.kind == ChooserPreset::kFile) {
    std::string file = Absolute(request.preset);
    if (request.mode == ChooserMode::kSave && !g_file_test(file.c_str(), G_FILE_TEST_EXISTS)) {
      // A file that is not there cannot be selected: its folder, with the name filled in.
      gtk_file_chooser_set_current_folder(chooser, Absolute(preset.folder).c_str());
      // The name field takes UTF-8.
      gtk_file_chooser_set_current_name(chooser, DisplayForm(preset.name).c_str());
    } else {
      // Selected in its folder; in save mode also filled in as the name to save under.
      gtk_file_chooser_set_filename(chooser, file.c_str());
    }
  }

  if (RunDialog(dialog.get(), GTK_RESPONSE_CANCEL) != GTK_RESPONSE_ACCEPT) return "";
  g_autofree gchar* chosen = gtk_file_chooser_get_filename(chooser);
  if (!chosen) return "";
  RememberAsRecent(chosen);
  return chosen;
}

}  // namespace

const char* const kStopQuestionTitle = "Quit vorlaxGUI?";
const char* const kStopQuestionText = "vorlax is still running. Stop it and quit?";
const char* const kStopAnswer = "_Stop and Quit";
const char* const kKeepRunningAnswer = "_Keep Running";

DialogBackend GtkDialogBackend() {
  return DialogBackend{RealMessage, RealAskYesNo, RealChoose, RealAskToStopRun};
}

}  // namespace vorlax::gui
