// SPDX-License-Identifier: GPL-2.0-or-later
// Test fixture for the real main window under an X server: a fresh working directory, scripted
// dialogs, and pumping the toolkit and the program's dispatch the way the event loop does.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/app_state.h"
#include "gui/dialogs.h"
#include "gui/events.h"

namespace vorlax::gui::testing {

struct DialogCall {
  enum Kind { kMessage, kQuestion, kChooser, kStopQuestion } kind;
  std::string title;
  std::string text;        // message and question text
  ChooserRequest request;  // chooser calls
};

// Records every dialog and answers from scripts queued by the test.
class ScriptedDialogs {
 public:
  std::vector<DialogCall> calls;
  std::deque<bool> answers;          // Yes/No answers; No when empty
  std::deque<std::string> chosen;    // chooser results (system encoding); "" = cancel
  std::function<void()> while_open;  // runs inside every dialog (e.g. to poke the window)
  // The question whether to stop a run is recorded at every call and answered Stop when set
  // (else it stays unanswered, and the run goes on).
  bool stop_when_asked = false;

  DialogBackend Backend();
  int Count(DialogCall::Kind kind) const;
};

// A key press with no modifier, as the X server delivers it to the main window.
void PressKey(unsigned keyval);
// The same key press put at the end of the toolkit's event queue: the main loop handles it
// when it next takes events.
void PutKeyPress(unsigned keyval);

// The widget of that number loses the keyboard focus, as GTK tells it.
void LoseFocus(int number);

// How many dark pixels the X server shows in `window` (a GdkWindow): its drawn text.
int DarkPixels(void* window);
// How many pixels of the rows `y` to `y + height` (-1: to the bottom) of `window` (a GdkWindow)
// the X server shows in a wanted colour; -1 when the rows are not all in the window.
int PixelsWhere(void* window, int y, int height,
                const std::function<bool(int red, int green, int blue)>& wanted);

// The console's lines, all of them; and without the open last line when it is empty.
std::vector<std::string> ConsoleLines();
std::vector<std::string> ClosedConsoleLines();

// Tests that hold the pointer or an X grab (a drag, an open combo popup) run alone under an X
// server of their own (the test "gui_own_x_server"): beside the other GUI tests their windows
// come and go under the pointer and their popups hold grabs. Elsewhere they skip.
#define VORLAX_NEEDS_OWN_X_SERVER()                                                 \
  do {                                                                              \
    if (!getenv("VORLAX_OWN_X_SERVER"))                                             \
      GTEST_SKIP() << "runs alone under an X server of its own (gui_own_x_server)"; \
  } while (0)

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a file in the working directory.
  void WriteFile(const std::string& name, const std::string& content, int mode = 0644);
  std::string ReadFile(const std::string& name) const;
  // Makes an executable shell script from `body` and returns its path.
  std::string WriteScript(const std::string& name, const std::string& body);
  // The whole start-up sequence (settings, database, window, restore, probe).
  void StartProgram();
  // Only the window, with default settings.
  void BuildWindowOnly();
  // Processes all pending toolkit work and dispatches every queued event, as the loop would.
  // Returns false when a close request was dispatched.
  bool PumpAndDispatch();
  // Processes pending toolkit work without dispatching (events stay queued).
  void ProcessToolkitWork();
  // The full orderly end.
  void ShutDownProgram();
  // The console line that echoes a start of this test's tool with `params`.
  std::string ToolEcho(const std::string& params = "") const;
  // The same for the arguments as the tool got them.
  std::string ToolEchoOfArguments(const std::vector<std::string>& arguments) const;

  // The three kinds of tool run on the real window with this test's state: a device operation
  // (" --erase "), the database sync and the autodetection.
  struct ToolRunKind {
    const char* name;
    std::function<void()> run;
  };
  std::vector<ToolRunKind> EveryKindOfRun();

  std::string dir_;
  std::string old_dir_;
  ScriptedDialogs dialogs_;
  // The application state that start-up fills and the handlers are given, fresh for each test.
  AppState state_;
  bool shut_down_ = false;
};

}  // namespace vorlax::gui::testing
