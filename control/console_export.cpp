// SPDX-License-Identifier: GPL-2.0-or-later
// Copying and saving the console's text.
#include "control/console_export.h"

#include <string>

#include "base/chooser_request.h"
#include "base/text.h"
#include "base/window.h"
#include "storage/text_file_write.h"

namespace vorlax {

const char* const kSaveConsoleTitle = "Save the console as";
// Labels and patterns alternate between the bars, so "All Files" goes with *.*.
const char* const kConsoleFileFilters = "Text Files (*.txt)|*.txt|All Files|*.*";

void CopyConsole(Window& window) { window.SetClipboardText(window.ConsoleUtf8Text()); }

void SaveConsole(Window& window) {
  ChooserRequest request;
  request.mode = ChooserMode::kSave;
  request.title = kSaveConsoleTitle;
  request.filter_list = kConsoleFileFilters;
  request.confirm_overwrite = true;
  const std::string path = ChoosePath(window, request);
  // An empty path means there is no file to write, so it ends without a message.
  if (path.empty()) return;
  std::string error;
  // The console text is fetched only after the chooser has returned, so lines added while it was
  // open are saved too.
  if (!ReplaceFileContent(path, window.ConsoleUtf8Text(), error))
    window.ShowMessage("Error!", "The console could not be saved as \"" + path + "\": " + error);
}

}  // namespace vorlax
