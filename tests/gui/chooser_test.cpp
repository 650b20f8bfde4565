// SPDX-License-Identifier: GPL-2.0-or-later
// The real GTK file and folder choosers: where they open when the preset is empty, and that
// every chosen path lands in GTK's recently-used list, also on an account that has no data
// folder yet.
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <functional>
#include <memory>
#include <string>

#include "../support/files.h"
#include "base/widget_ids.h"
#include "base/window.h"
#include "gui/dialogs.h"
#include "gui/main_window.h"
#include "gui/widgets.h"
#include "gui/window.h"
#include "gui_fixture.h"
#include "tool/tool_folder.h"

namespace vorlax::gui::testing {
namespace {

struct GFree {
  void operator()(gchar* p) const { g_free(p); }
};
using GString = std::unique_ptr<gchar, GFree>;

GtkWidget* OpenChooser() {
  GtkWidget* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    GtkWidget* window = GTK_WIDGET(w->data);
    if (GTK_IS_FILE_CHOOSER_DIALOG(window) && gtk_widget_get_visible(window)) found = window;
  }
  g_list_free(windows);
  return found;
}

// A message box that the chooser opened over itself (an error it reports): its text, and it
// is answered so that the chooser can go on.
std::string AnswerMessageBox() {
  std::string text;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    GtkWidget* window = GTK_WIDGET(w->data);
    if (!GTK_IS_MESSAGE_DIALOG(window) || !gtk_widget_get_visible(window)) continue;
    gchar* message = nullptr;
    g_object_get(window, "text", &message, nullptr);
    text += message ? message : "";
    g_free(message);
    gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_OK);
  }
  g_list_free(windows);
  return text;
}

std::string CurrentFolder(GtkWidget* chooser) {
  GString folder(gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser)));
  return folder ? folder.get() : "";
}

std::string ChosenFile(GtkWidget* chooser) {
  GString file(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser)));
  return file ? file.get() : "";
}

bool IsRecent(const std::string& path) {
  GString uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  if (!uri) return false;
  GtkRecentInfo* info =
      gtk_recent_manager_lookup_item(gtk_recent_manager_get_default(), uri.get(), nullptr);
  if (info) gtk_recent_info_unref(info);
  return info != nullptr;
}

class ChooserTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    BuildWindowOnly();
    SetDialogBackend(GtkDialogBackend());
  }

  // Runs `body`, which opens a real chooser; `act` is called on the open dialog every 20 ms
  // until it returns true (it answers the dialog then). A generous deadline cancels a chooser
  // that never gets there, and the test fails.
  void WhileChooserOpen(std::function<bool(GtkWidget*)> act, const std::function<void()>& body) {
    struct Poll {
      std::function<bool(GtkWidget*)> act;
      gint64 deadline;
      bool timed_out = false;
      bool ended = false;
      std::string message_boxes;
    } poll{std::move(act), g_get_monotonic_time() + 60 * G_USEC_PER_SEC, false, false, ""};
    guint source = g_timeout_add(
        20,
        [](gpointer data) -> gboolean {
          Poll* p = static_cast<Poll*>(data);
          p->message_boxes += AnswerMessageBox();
          GtkWidget* chooser = OpenChooser();
          if (!chooser) return TRUE;
          if (g_get_monotonic_time() > p->deadline) {
            p->timed_out = true;
            gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
          } else if (!p->act(chooser)) {
            return TRUE;
          }
          p->ended = true;
          return FALSE;
        },
        &poll);
    body();
    if (!poll.ended) g_source_remove(source);
    EXPECT_FALSE(poll.timed_out) << "the chooser never reached the expected state";
    EXPECT_EQ(poll.message_boxes, "") << "the chooser reported an error";
  }

  // Runs the real chooser of `request` with `act` (see WhileChooserOpen).
  std::string Choose(const ChooserRequest& request, std::function<bool(GtkWidget*)> act) {
    std::string result;
    WhileChooserOpen(std::move(act), [&] { result = ChoosePath(MainWindowInterface(), request); });
    return result;
  }

  // An action that waits until the chooser shows `folder`, then answers with `response`
  // (after `then`, which may fill in a name).
  static std::function<bool(GtkWidget*)> AtFolder(
      const std::string& folder, int response,
      std::function<bool(GtkWidget*)> then = [](GtkWidget*) { return true; }) {
    return [folder, response, then](GtkWidget* chooser) {
      if (CurrentFolder(chooser) != folder) return false;
      if (!then(chooser)) return false;
      gtk_dialog_response(GTK_DIALOG(chooser), response);
      return true;
    };
  }

  // Writes the HEX file `name` and opens it with the real "Load HEX-File" chooser; returns
  // the chooser's result and the file's path.
  std::pair<std::string, std::string> OpenNewFile(const std::string& name) {
    const std::string file = dir_ + "/" + name;
    WriteFile(name, ":00000001FF\n");
    ChooserRequest open;
    open.mode = ChooserMode::kOpen;
    open.title = "Please select HEX-File!";
    open.filter_list = kHexFilterList;
    auto select = [file](GtkWidget* chooser) {
      // The folder loads in the background: select once it is in.
      gtk_file_chooser_select_filename(GTK_FILE_CHOOSER(chooser), file.c_str());
      return ChosenFile(chooser) == file;
    };
    std::string chosen = Choose(open, AtFolder(dir_, GTK_RESPONSE_ACCEPT, select));
    return {chosen, file};
  }
};

TEST_F(ChooserTest, EmptyPresetOpensTheWorkingDirectoryInEveryMode) {
  for (ChooserMode mode : {ChooserMode::kOpen, ChooserMode::kSave, ChooserMode::kFolder}) {
    SCOPED_TRACE(static_cast<int>(mode));
    ChooserRequest request;
    request.mode = mode;
    request.title = "Please select HEX-File!";
    request.filter_list = mode == ChooserMode::kFolder ? "" : kHexFilterList;
    EXPECT_EQ(Choose(request, AtFolder(dir_, GTK_RESPONSE_CANCEL)), "");
  }
}

// A newcomer without a tool folder: "Select" opens where the first start's hint points (the
// installed simulator's folder), and choosing it there says that it holds the tool and that a
// sync fills the empty device lists.
TEST_F(ChooserTest, SelectWithoutAToolFolderOpensWhereTheFirstStartPoints) {
  ASSERT_EQ(mkdir((dir_ + "/simulator").c_str(), 0755), 0);
  WriteFile("simulator/vorlax", "#!/bin/sh\n", 0755);
  const std::string simulator = dir_ + "/simulator/";
  state_.simulator_folder = simulator;
  ASSERT_EQ(state_.tool_directory, ".");
  WhileChooserOpen(AtFolder(dir_ + "/simulator", GTK_RESPONSE_ACCEPT),
                   [this] { SelectToolDirectory(MainWindowInterface(), state_); });
  EXPECT_EQ(state_.tool_directory, simulator);
  EXPECT_EQ(GetText(kToolPathEntry), simulator);
  EXPECT_EQ(ClosedConsoleLines(),
            (std::vector<std::string>{
                "vorlax is used from: " + simulator,
                "\"Sync GUI-DB with vorlax\" on the Settings tab fills the empty device lists."}));
}

TEST_F(ChooserTest, SavedFileBecomesRecent) {
  const std::string path = dir_ + "/read-" + std::to_string(g_get_real_time()) + ".hex";
  ASSERT_FALSE(IsRecent(path));
  ChooserRequest request;
  request.mode = ChooserMode::kSave;
  request.title = "Please select a File to read into!";
  request.filter_list = kHexFilterList;
  request.active_filter = 1;
  std::string name = path.substr(path.rfind('/') + 1);
  EXPECT_EQ(Choose(request, AtFolder(dir_, GTK_RESPONSE_ACCEPT,
                                     [name](GtkWidget* chooser) {
                                       gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser),
                                                                         name.c_str());
                                       return true;
                                     })),
            path);
  EXPECT_TRUE(IsRecent(path));
}

TEST_F(ChooserTest, OpenedFileAndChosenFolderBecomeRecent) {
  const std::string stamp = std::to_string(g_get_real_time());
  const auto [chosen, file] = OpenNewFile("open-" + stamp + ".hex");
  EXPECT_EQ(chosen, file);
  EXPECT_TRUE(IsRecent(file));

  const std::string folder = dir_ + "/tool-" + stamp;
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  ChooserRequest pick;
  pick.mode = ChooserMode::kFolder;
  pick.title = "Please select the path to vorlax!";
  pick.preset = folder + "/";  // a preset that is not empty still opens where it says
  EXPECT_EQ(Choose(pick, AtFolder(folder, GTK_RESPONSE_ACCEPT)), folder + "/");
  EXPECT_TRUE(IsRecent(folder));
}

// A file of any name chosen in the real chooser comes back with its bytes and joins the recently
// used list, where the chooser offers it again.
TEST_F(ChooserTest, AFileOfAnyNameIsChosenAndBecomesRecent) {
  const std::string stamp = std::to_string(g_get_real_time());
  for (const std::string& name :
       {"\xD0\x9F\xD1\x80\xD0\xBE " + stamp + ".hex",
        "\xE6\x97\xA5\xF0\x9F\x98\x80 " + stamp + ".hex", "caf\xE9 " + stamp + ".hex"}) {
    SCOPED_TRACE(name);
    const auto [chosen, file] = OpenNewFile(name);
    EXPECT_EQ(chosen, file);
    EXPECT_TRUE(IsRecent(file));
  }
}

TEST_F(ChooserTest, APresetInAnotherScriptOpensWhereItSays) {
  const std::string folder = dir_ + "/\xE6\x97\xA5\xE6\x9C\xAC";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  WriteFile("\xE6\x97\xA5\xE6\x9C\xAC/a.hex", ":00000001FF\n");
  ChooserRequest open;
  open.mode = ChooserMode::kOpen;
  open.title = "Please select HEX-File!";
  open.filter_list = kHexFilterList;
  open.preset = folder + "/a.hex";
  EXPECT_EQ(Choose(open, AtFolder(folder, GTK_RESPONSE_CANCEL)), "");
  ChooserRequest pick;
  pick.mode = ChooserMode::kFolder;
  pick.title = "Please select the path to vorlax!";
  pick.preset = folder + "/";
  EXPECT_EQ(Choose(pick, AtFolder(folder, GTK_RESPONSE_CANCEL)), "");
}

// The list is written to disk after the chooser has returned, while the main loop runs. This
// test runs only in a test program of its own with a HOME of its own (the test below starts it):
// beside the other tests, which rewrite the same list from their own copies, its entry could be
// lost.
TEST_F(ChooserTest, AnOpenedFileIsWrittenToTheRecentlyUsedList) {
  const std::string name = "written-" + std::to_string(g_get_real_time()) + ".hex";
  const auto [chosen, file] = OpenNewFile(name);
  ASSERT_EQ(chosen, file);
  g_autofree gchar* list = g_build_filename(g_get_user_data_dir(), "recently-used.xbel", nullptr);
  const gint64 deadline = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
  while (test_support::ReadFile(list).find("/" + name) == std::string::npos &&
         g_get_monotonic_time() < deadline) {
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(10 * 1000);
  }
  EXPECT_NE(test_support::ReadFile(list).find("/" + name), std::string::npos) << "not in " << list;
}

// The test above in a test program of its own, once on an account that has ~/.local/share and
// once on a new account (`useradd -m`) without it: the list is kept without a word on standard
// error, and a folder made for it is private.
TEST_F(ChooserTest, AnOpenedFileIsKeptInTheRecentlyUsedListOfAnyAccount) {
  for (const bool new_account : {false, true}) {
    SCOPED_TRACE(new_account ? "new account" : "account with its data folder");
    const std::string home = dir_ + (new_account ? "/new-home" : "/home");
    ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
    if (!new_account) {
      ASSERT_EQ(mkdir((home + "/.local").c_str(), 0755), 0);
      ASSERT_EQ(mkdir((home + "/.local/share").c_str(), 0755), 0);
    }
    g_autofree gchar* self = g_file_read_link("/proc/self/exe", nullptr);
    ASSERT_TRUE(self);
    gchar* argv[] = {
        self,
        const_cast<gchar*>("--gtest_filter=ChooserTest.AnOpenedFileIsWrittenToTheRecentlyUsedList"),
        nullptr};
    gchar** envp = g_get_environ();
    envp = g_environ_setenv(envp, "HOME", home.c_str(), TRUE);
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
      envp = g_environ_unsetenv(envp, variable);
    g_autofree gchar* out = nullptr;
    g_autofree gchar* err = nullptr;
    gint status = 0;
    g_autoptr(GError) error = nullptr;
    const bool ran = g_spawn_sync(dir_.c_str(), argv, envp, G_SPAWN_DEFAULT, nullptr, nullptr, &out,
                                  &err, &status, &error);
    g_strfreev(envp);
    ASSERT_TRUE(ran) << (error ? error->message : "");
    const std::string output = out ? out : "";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    EXPECT_EQ(std::string(err ? err : ""), "");
    EXPECT_NE(test_support::ReadFile(home + "/.local/share/recently-used.xbel").find("/written-"),
              std::string::npos);
    struct stat info;
    ASSERT_EQ(stat((home + "/.local/share").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, new_account ? 0700u : 0755u);
  }
}

// The box a save chooser opens over itself before it replaces a file, while it is open.
GtkWidget* OverwriteQuestion(GtkWidget* chooser) {
  GtkWidget* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    GtkWidget* window = GTK_WIDGET(w->data);
    if (GTK_IS_MESSAGE_DIALOG(window) && gtk_widget_get_visible(window) &&
        gtk_window_get_transient_for(GTK_WINDOW(window)) == GTK_WINDOW(chooser))
      found = window;
  }
  g_list_free(windows);
  return found;
}

// Choosing an existing file to read into asks before it is replaced: "Cancel" there keeps the
// chooser open (and cancelling it gives ""), "Replace" gives the file.
TEST_F(ChooserTest, AnExistingFileToReadIntoIsReplacedOnlyWhenTheUserSaysSo) {
  WriteFile("existing.hex", ":00000001FF\n");
  const std::string file = dir_ + "/existing.hex";
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "replace" : "keep");
    struct Script {
      std::string file;
      bool replace;
      int ticks_since_accept = -1;  // -1: not accepted yet
      bool asked = false;
      bool ended = false;  // the source is gone
      gint64 deadline = g_get_monotonic_time() + 60 * G_USEC_PER_SEC;
    } script{file, replace};
    guint source = g_timeout_add(
        20,
        [](gpointer data) -> gboolean {
          Script* s = static_cast<Script*>(data);
          GtkWidget* chooser = OpenChooser();
          if (!chooser) return TRUE;
          if (g_get_monotonic_time() > s->deadline) {
            gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
            s->ended = true;
            return FALSE;
          }
          if (GtkWidget* question = OverwriteQuestion(chooser)) {
            s->asked = true;
            gtk_dialog_response(GTK_DIALOG(question),
                                s->replace ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL);
            return TRUE;
          }
          if (s->asked && !s->replace) {  // kept open after "Cancel": the user gives up
            gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
            s->ended = true;
            return FALSE;
          }
          // Accepted once the chooser shows the file; again after a while without a question (a
          // slow chooser may not have taken the name in yet).
          if (s->ticks_since_accept >= 0 && ++s->ticks_since_accept < 50) return TRUE;
          if (CurrentFolder(chooser) == s->file.substr(0, s->file.rfind('/')) &&
              ChosenFile(chooser) == s->file) {
            s->ticks_since_accept = 0;
            // From an idle callback: the question may run its own loop inside the response.
            g_idle_add(
                [](gpointer c) -> gboolean {
                  gtk_dialog_response(GTK_DIALOG(c), GTK_RESPONSE_ACCEPT);
                  return FALSE;
                },
                chooser);
          }
          return TRUE;
        },
        &script);
    ChooserRequest request;
    request.mode = ChooserMode::kSave;
    request.title = "Please select a File to read into!";
    request.filter_list = kHexFilterList;
    request.preset = file;
    request.confirm_overwrite = true;  // as Read PIC asks for it
    const std::string chosen = ChoosePath(MainWindowInterface(), request);
    if (!script.ended) g_source_remove(source);
    EXPECT_TRUE(script.asked) << "no question before the file was replaced";
    EXPECT_EQ(chosen, replace ? file : "");
  }
}

}  // namespace
}  // namespace vorlax::gui::testing
