// The modal dialogs: real GTK message boxes and choosers, and the seam that tests replace.
#include <gtk/gtk.h>

#include <memory>

#include "app/dialogs.h"
#include "app/file_filters.h"
#include "app/main_window.h"
#include "app/text.h"

namespace vorlax {
namespace {

// Built from the GTK dialogs on first use and handed out by reference, so that SetDialogBackend
// can replace it in place and the next dialog already uses the new one.
DialogBackend& Backend() {
  static DialogBackend backend = GtkDialogBackend();
  return backend;
}

// Null while there is no main window; GTK then shows the dialog without a parent to stay above.
GtkWindow* Parent() {
  GtkWidget* window = MainWindow();
  return window ? GTK_WINDOW(window) : nullptr;
}

// gtk_dialog_run returns with the dialog still alive, and GTK itself holds a reference to each
// toplevel, so it takes gtk_widget_destroy, not an unref, to make it go away on every return path.
struct DialogDeleter {
  void operator()(GtkWidget* dialog) const { gtk_widget_destroy(dialog); }
};
using DialogPtr = std::unique_ptr<GtkWidget, DialogDeleter>;

struct GFreeDeleter {
  void operator()(gchar* p) const { g_free(p); }
};

// Joins a relative path to the working directory, as the chooser expects full paths: "hex/a.hex"
// in "/home/u" becomes "/home/u/hex/a.hex". Both are in the file name encoding, not UTF-8.
std::string Absolute(const std::string& system_path) {
  if (g_path_is_absolute(system_path.c_str())) return system_path;
  std::unique_ptr<gchar, GFreeDeleter> cwd(g_get_current_dir());
  std::unique_ptr<gchar, GFreeDeleter> joined(
      g_build_filename(cwd.get(), system_path.c_str(), nullptr));
  return joined.get();
}

// Adds a chosen path to GTK's recently-used list, which the choosers' "Recently Used" view
// shows. The type is given here, so the entry is there at once (add_item looks it up later).
void RememberAsRecent(const gchar* system_path) {
  std::unique_ptr<gchar, GFreeDeleter> uri(g_filename_to_uri(system_path, nullptr, nullptr));
  // Without a URI only the recent entry is skipped; RealChoose still returns the path.
  if (!uri) return;
  std::unique_ptr<gchar, GFreeDeleter> mime_type(
      g_file_test(system_path, G_FILE_TEST_IS_DIR)
          ? g_strdup("inode/directory")
          : g_content_type_guess(system_path, nullptr, 0, nullptr));
  // Zeroed so that the optional fields, such as the display name and description, are null. The
  // strings stay owned here and need to live only for the call.
  GtkRecentData data = {};
  data.mime_type = mime_type.get();
  data.app_name = const_cast<gchar*>("vorlaxGUI");
  data.app_exec = const_cast<gchar*>("vorlaxgui");
  gtk_recent_manager_add_full(gtk_recent_manager_get_default(), uri.get(), &data);
}

void RealMessage(const std::string& title, const std::string& text) {
  // The text goes through "%s" because GTK takes a printf format here: a "%" in a path or message
  // would otherwise be read as a directive.
  DialogPtr dialog(gtk_message_dialog_new(Parent(), GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                          GTK_BUTTONS_OK, "%s", ToUtf8(text).c_str()));
  gtk_window_set_title(GTK_WINDOW(dialog.get()), ToUtf8(title).c_str());
  gtk_dialog_run(GTK_DIALOG(dialog.get()));
}

bool RealAskYesNo(const std::string& title, const std::string& text) {
  DialogPtr dialog(gtk_message_dialog_new(Parent(), GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION,
                                          GTK_BUTTONS_YES_NO, "%s", ToUtf8(text).c_str()));
  gtk_window_set_title(GTK_WINDOW(dialog.get()), ToUtf8(title).c_str());
  gtk_dialog_set_default_response(GTK_DIALOG(dialog.get()), GTK_RESPONSE_YES);
  GtkWidget* yes = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog.get()), GTK_RESPONSE_YES);
  if (yes) gtk_widget_grab_focus(yes);
  // Closing the box yields a delete-event response, not GTK_RESPONSE_NO, so comparing with Yes
  // alone makes both count as No.
  return gtk_dialog_run(GTK_DIALOG(dialog.get())) == GTK_RESPONSE_YES;
}

std::string RealChoose(const ChooserRequest& request) {
  GtkFileChooserAction action = GTK_FILE_CHOOSER_ACTION_OPEN;
  const char* accept = GTK_STOCK_OPEN;
  if (request.mode == ChooserMode::kSave) {
    action = GTK_FILE_CHOOSER_ACTION_SAVE;
    accept = GTK_STOCK_SAVE;
  } else if (request.mode == ChooserMode::kFolder) {
    action = GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
  }
  DialogPtr dialog(gtk_file_chooser_dialog_new(ToUtf8(request.title).c_str(), Parent(), action,
                                               GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, accept,
                                               GTK_RESPONSE_ACCEPT, nullptr));
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog.get());
  gtk_dialog_set_default_response(GTK_DIALOG(dialog.get()), GTK_RESPONSE_ACCEPT);
  // In save mode an existing file is thus returned without a question; asking before it is
  // overwritten is left to the caller.
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, FALSE);

  std::vector<FileFilter> filters = ParseFilterList(request.filter_list);
  for (size_t i = 0; i < filters.size(); ++i) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, ToUtf8(filters[i].name).c_str());
    for (const std::string& pattern : filters[i].patterns)
      gtk_file_filter_add_pattern(filter, ToUtf8(pattern).c_str());
    // The chooser takes over the new filter's floating reference, so nothing is freed here. The
    // active index counts from 0; one outside the list selects no filter here.
    gtk_file_chooser_add_filter(chooser, filter);
    if (static_cast<int>(i) == request.active_filter) gtk_file_chooser_set_filter(chooser, filter);
  }

  ChooserPreset preset = ParsePreset(request.preset);
  if (preset.kind == ChooserPreset::kDefault) {
    // Not GTK's "Recently Used" view, empty on a first run: the program's working directory.
    std::unique_ptr<gchar, GFreeDeleter> cwd(g_get_current_dir());
    gtk_file_chooser_set_current_folder(chooser, cwd.get());
  } else if (preset.kind == ChooserPreset::kFolder) {
    gtk_file_chooser_set_current_folder(chooser, Absolute(ToSystem(preset.folder)).c_str());
  } else if (preset.kind == ChooserPreset::kFile) {
    std::string file = Absolute(ToSystem(request.preset));
    if (request.mode == ChooserMode::kSave && !g_file_test(file.c_str(), G_FILE_TEST_EXISTS)) {
      // A file that is not there cannot be selected: its folder, with the name filled in.
      gtk_file_chooser_set_current_folder(chooser, Absolute(ToSystem(preset.folder)).c_str());
      // The name is text for the entry field and must be UTF-8, while the folder and file calls
      // take the file name encoding, hence ToUtf8 here and ToSystem there.
      gtk_file_chooser_set_current_name(chooser, ToUtf8(preset.name).c_str());
    } else if (request.mode == ChooserMode::kSave) {
      // Selected in its folder, and in save mode also filled in as the name to save under.
      gtk_file_chooser_set_filename(chooser, file.c_str());
    } else {
      gtk_file_chooser_set_filename(chooser, file.c_str());
    }
  }

  if (gtk_dialog_run(GTK_DIALOG(dialog.get())) != GTK_RESPONSE_ACCEPT) return "";
  // Read while the dialog still exists. Null, when the choice has no local path, is treated like a
  // cancel.
  std::unique_ptr<gchar, GFreeDeleter> chosen(gtk_file_chooser_get_filename(chooser));
  if (!chosen) return "";
  RememberAsRecent(chosen.get());
  return chosen.get();
}

}  // namespace

// The order must match the members of DialogBackend: message, question, chooser.
DialogBackend GtkDialogBackend() { return DialogBackend{RealMessage, RealAskYesNo, RealChoose}; }

// The old backend is copied out before the new one is moved in, so a caller can restore it by
// passing the result back. A member may be left empty, as the functions below test for that.
DialogBackend SetDialogBackend(DialogBackend backend) {
  DialogBackend previous = Backend();
  Backend() = std::move(backend);
  return previous;
}

void ShowMessage(const std::string& title, const std::string& text) {
  if (Backend().message) Backend().message(title, text);
}

bool AskYesNo(const std::string& title, const std::string& text) {
  // With no question function the answer is No, the same as for a closed box.
  return Backend().ask_yes_no ? Backend().ask_yes_no(title, text) : false;
}

// Runs the chooser and converts its result from the file name encoding to the program's text. A
// cancel and a path that cannot be converted both give "", so callers have one value to test; only
// the second shows a message.
std::string ChoosePath(const ChooserRequest& request) {
  if (!Backend().choose) return "";
  std::string system_path = Backend().choose(request);
  if (system_path.empty()) return "";
  std::string path;
  if (!FromSystem(system_path, path)) {
    std::string shown;
    // GLib returns valid UTF-8 here even for undecodable bytes, putting substitutes in their
    // place, so the message can show a path that FromSystem refused.
    gchar* display = g_filename_display_name(system_path.c_str());
    shown = FromUtf8Lossy(display);
    g_free(display);
    ShowMessage("Error!", "The path \"" + shown +
                              "\" holds characters that this program cannot handle. "
                              "Please choose another one!");
    return "";
  }
  return request.mode == ChooserMode::kFolder ? FolderResult(path) : path;
}

}  // namespace vorlax
