// SPDX-License-Identifier: GPL-2.0-or-later
// The window's modal dialogs: message boxes, Yes/No questions and the file and folder choosers.
// Handlers reach them only through the window interface; the real ones are GTK dialogs, and
// in-process tests give the window a scripted set instead.
#pragma once
#include <functional>
#include <string>

#include "base/chooser_request.h"

namespace vorlax::gui {

struct DialogBackend {
  std::function<void(const std::string& title, const std::string& text)> message;
  // True for Yes.
  std::function<bool(const std::string& title, const std::string& text)> ask_yes_no;
  // The chosen path in the system's file name encoding, "" when cancelled.
  std::function<std::string(const ChooserRequest& request)> choose;
  // Opens the question whether to stop the running tool and quit, and returns at once
  // (Window::AskToStopRun).
  std::function<void()> ask_to_stop_run;
};

// The question whether to stop the running tool and quit, as its box shows it.
extern const char* const kStopQuestionTitle;
extern const char* const kStopQuestionText;
extern const char* const kStopAnswer;
extern const char* const kKeepRunningAnswer;

// The real GTK dialogs.
DialogBackend GtkDialogBackend();

}  // namespace vorlax::gui
