// SPDX-License-Identifier: GPL-2.0-or-later
// The GUI test fixture and the test program's main, which initialises GTK first.
#include "gui/shutdown.h"
#include "gui/startup.h"
#include "gui/window.h"
#include "gui_fixture.h"

#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "../support/files.h"
#include "base/app_state.h"
#include "base/settings_widgets.h"
#include "base/termination.h"
#include "control/dispatch.h"
#include "gui/console_view.h"
#include "gui/display_font.h"
#include "gui/main_window.h"
#include "gui/widgets.h"
#include "selection/autodetect.h"
#include "selection/device_sync.h"
#include "support/process_state.h"
#include "tool/command_line.h"
#include "tool/tool_folder.h"
#include "tool/tool_runner.h"

namespace vorlax::gui::testing {

// The callbacks capture this object, so it must outlive their use. A dialog is recorded in calls
// before while_open runs, so the hook already finds the open dialog as the last entry.
DialogBackend ScriptedDialogs::Backend() {
  DialogBackend backend;
  backend.message = [this](const std::string& title, const std::string& text) {
    calls.push_back({DialogCall::kMessage, title, text, {}});
    if (while_open) while_open();
  };
  backend.ask_yes_no = [this](const std::string& title, const std::string& text) {
    calls.push_back({DialogCall::kQuestion, title, text, {}});
    if (while_open) while_open();
    // Answers are used up in order, one for each question; once they run out, a question is
    // answered with no.
    if (answers.empty()) return false;
    bool answer = answers.front();
    answers.pop_front();
    return answer;
  };
  backend.choose = [this](const ChooserRequest& request) {
    calls.push_back({DialogCall::kChooser, request.title, "", request});
    if (while_open) while_open();
    if (chosen.empty()) return std::string();
    std::string path = chosen.front();
    chosen.pop_front();
    return path;
  };
  backend.ask_to_stop_run = [this] {
    calls.push_back({DialogCall::kStopQuestion, "", "", {}});
    // This callback returns nothing: a stop takes effect through the end request it raises.
    if (stop_when_asked) RequestEndByUser();
  };
  return backend;
}

int ScriptedDialogs::Count(DialogCall::Kind kind) const {
  int count = 0;
  for (const DialogCall& call : calls) count += call.kind == kind;
  return count;
}

std::vector<std::string> ConsoleLines() {
  std::vector<std::string> lines;
  for (size_t i = 0; i < Console().LineCount(); ++i) lines.emplace_back(Console().Line(i));
  return lines;
}

// Counts the wanted pixels in the rows from y on, over the full width. A negative height means
// down to the bottom: y 150 in a window 200 high leaves 50 rows. A range outside the window (y 150
// with height 60 ends at 210) or a failed read gives -1, which differs from a count of 0.
int PixelsWhere(void* window, int y, int height,
                const std::function<bool(int red, int green, int blue)>& wanted) {
  GdkDrawable* drawable = GDK_DRAWABLE(window);
  gint width = 0, full_height = 0;
  gdk_drawable_get_size(drawable, &width, &full_height);
  if (height < 0) height = full_height - y;
  if (y < 0 || height <= 0 || y + height > full_height) return -1;
  GdkPixbuf* shot =
      gdk_pixbuf_get_from_drawable(nullptr, drawable, nullptr, 0, y, 0, 0, width, height);
  if (!shot) return -1;
  int count = 0;
  const int channels = gdk_pixbuf_get_n_channels(shot);
  const int stride = gdk_pixbuf_get_rowstride(shot);
  const guchar* pixels = gdk_pixbuf_get_pixels(shot);
  for (int row = 0; row < height; ++row)
    for (int x = 0; x < width; ++x) {
      // Rows may be padded at their end, so a row is found by the stride and not by width times
      // channels.
      const guchar* p = pixels + row * stride + x * channels;
      if (wanted(p[0], p[1], p[2])) ++count;
    }
  g_object_unref(shot);
  return count;
}

// A pixel is dark when its channels add up to less than 300: 90, 100, 100 counts, 100, 100, 100
// does not. The -1 of a failed read becomes 0.
int DarkPixels(void* window) {
  return std::max(0, PixelsWhere(window, 0, -1, [](int red, int green, int blue) {
                    return red + green + blue < 3 * 100;
                  }));
}

namespace {

// A key press on the main window, as the X server delivers it (owned by the caller).
GdkEvent* NewKeyPress(unsigned keyval) {
  GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
  // gdk_event_free drops a reference to the event's window, so the event needs one of its own.
  event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(MainWindow())));
  event->key.send_event = TRUE;
  event->key.keyval = keyval;
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  // GTK looks up key bindings by hardware keycode, so the keyval alone would not do. The first key
  // that yields it is taken; without one the code stays 0.
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_default(), keyval, &keys, &count) &&
      count > 0)
    event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
  g_free(keys);
  return event;
}

}  // namespace

// The event is handled before this returns, unlike that of PutKeyPress.
void PressKey(unsigned keyval) {
  GdkEvent* event = NewKeyPress(keyval);
  gtk_main_do_event(event);
  gdk_event_free(event);
}

// Only queues the key press, to be handled when the toolkit next runs. GDK queues a copy, so the
// event made here is still freed.
void PutKeyPress(unsigned keyval) {
  GdkEvent* event = NewKeyPress(keyval);
  gdk_event_put(event);
  gdk_event_free(event);
}

// Hands the widget a focus-out event directly; the keyboard focus itself need not move.
void LoseFocus(int number) {
  GdkEvent* focus = gdk_event_new(GDK_FOCUS_CHANGE);
  focus->focus_change.window = static_cast<GdkWindow*>(g_object_ref(MainWindow()->window));
  focus->focus_change.in = FALSE;
  gtk_widget_event(WidgetHandle(number), focus);
  gdk_event_free(focus);
}

// Drops at most one empty line at the end, so an output that ends in two still shows one.
std::vector<std::string> ClosedConsoleLines() {
  std::vector<std::string> lines = ConsoleLines();
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// Each argument is quoted by itself, so one with a space in it stays a single argument.
std::string GuiTest::ToolEchoOfArguments(const std::vector<std::string>& arguments) const {
  std::string line = ShellQuoted(ToolProgram(state_.tool_directory));
  for (const std::string& argument : arguments) line += " " + ShellQuoted(argument);
  return line;
}

std::string GuiTest::ToolEcho(const std::string& params) const {
  return CommandLine(params).ShellLine(ToolProgram(state_.tool_directory));
}

void GuiTest::SetUp() {
  char buffer[4096];
  old_dir_ = getcwd(buffer, sizeof buffer) ? buffer : "/";
  char pattern[] = "/tmp/vorlax-gui-XXXXXX";
  // mkdtemp writes the final name into the pattern, which is why that is a writable array.
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dir_ = pattern;
  // From here on, relative file names in the tests mean files in dir_.
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  ResetProcessState();
  // A termination signal sent by a test raises the request instead of ending the tests.
  InstallTerminationHandlers();
  SetDialogBackend(dialogs_.Backend());
}

std::vector<GuiTest::ToolRunKind> GuiTest::EveryKindOfRun() {
  return {
      {"device operation",
       [this] { RunTool(MainWindowInterface(), state_, CommandLine(" --erase ")); }},
      {"sync", [this] { SyncDeviceDatabase(MainWindowInterface(), state_); }},
      {"autodetection", [this] { Autodetect(MainWindowInterface(), state_); }},
  };
}

// The window state is released here unless ShutDownProgram has run. The working directory is left
// before it is removed.
void GuiTest::TearDown() {
  if (!shut_down_) ReleaseWindowState();
  ProcessToolkitWork();
  ResetProcessState();
  if (chdir(old_dir_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << old_dir_;
  std::string command = "rm -rf '" + dir_ + "'";
  if (std::system(command.c_str()) != 0) ADD_FAILURE() << "cannot remove " << dir_;
}

// Binary mode keeps "\r\n" as written. An existing file is rewritten in place, not replaced by a
// new one.
void GuiTest::WriteFile(const std::string& name, const std::string& content, int mode) {
  std::ofstream out(name, std::ios::binary);
  out << content;
  out.close();
  // Set explicitly, as the umask limits the mode of a newly created file and an existing file
  // keeps its old one.
  chmod(name.c_str(), mode);
}

std::string GuiTest::ReadFile(const std::string& name) const {
  return test_support::ReadFile(name);
}

// A folder in the name must exist already; the path returned is absolute.
std::string GuiTest::WriteScript(const std::string& name, const std::string& body) {
  WriteFile(name, "#!/bin/sh\n" + body, 0755);
  return dir_ + "/" + name;
}

void GuiTest::StartProgram() { ASSERT_TRUE(StartUp(state_)); }

// Shows default settings and skips StartUp, so a test begins without the console lines of a
// program start.
void GuiTest::BuildWindowOnly() {
  LoadDisplayFont("Monospace", 8);
  ASSERT_TRUE(BuildMainWindow(WindowSetup()));
  ShowSettings(MainWindowInterface(), Settings());
  ProcessToolkitWork();
}

// Events that a handler adds are taken in the same call. False means that Dispatch ended the loop,
// and later events may still be waiting.
bool GuiTest::PumpAndDispatch() {
  while (true) {
    AppEvent event = PollEvent();
    if (event.kind == kEventNothingPending) return true;
    if (!Dispatch(MainWindowInterface(), state_, event)) return false;
  }
}

void GuiTest::ProcessToolkitWork() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

void GuiTest::ShutDownProgram() {
  ShutDown(state_);
  // Keeps TearDown from releasing the window state again.
  shut_down_ = true;
}

}  // namespace vorlax::gui::testing

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests (at build time, without a display) needs no toolkit.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  // Unlike gtk_init, this reports a missing display to the caller instead of ending the program.
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "GUI tests need an X server (run them under xvfb-run)\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}
