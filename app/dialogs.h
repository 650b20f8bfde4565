// Modal dialogs behind one small seam of the window: message boxes, Yes/No questions and the file and folder
// choosers. The real ones are GTK dialogs; in-process tests install a scripted backend.
#pragma once
#include <functional>
#include <string>

#include "app/text.h"

namespace vorlax {

enum class ChooserMode { kOpen, kSave, kFolder };

// The filter list of every HEX file chooser: HEX files first, then all files.
inline constexpr const char* kHexFilterList = "HEX-Files (*.hex)|*.hex|All Files|*.*";

struct ChooserRequest {
  ChooserMode mode = ChooserMode::kOpen;
  std::string title;        // program text
  HeldText preset;          // "" default, ".../" a folder, else a file
  std::string filter_list;  // "Name|pattern|..." ("" for folders)
  int active_filter = 0;
};

struct DialogBackend {
  std::function<void(const std::string& title, const HeldText& text)> message;
  // True for Yes.
  std::function<bool(const std::string& title, const std::string& text)> ask_yes_no;
  // The chosen path in the system's file name encoding, "" when cancelled.
  std::function<std::string(const ChooserRequest& request)> choose;
};

// The real GTK dialogs.
DialogBackend GtkDialogBackend();
// Replaces the backend (tests); returns the previous one.
DialogBackend SetDialogBackend(DialogBackend backend);

// A modal box with one OK button.
void ShowMessage(const std::string& title, const HeldText& text);
// A modal Yes/No question with Yes focused; closing it counts as No.
bool AskYesNo(const std::string& title, const std::string& text);
// Runs a chooser; the chosen path in the system's file name encoding, "" when cancelled (the
// rules for the program's text are ChoosePath's, in window.h).
std::string ChooseSystemPath(const ChooserRequest& request);

}  // namespace vorlax
