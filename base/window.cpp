// SPDX-License-Identifier: GPL-2.0-or-later
// The rules shared by every handler: what an entry with a file name stands for, folder results,
// and the HEX chooser that remembers its file.
#include "base/window.h"

#include <glib.h>

#include "base/file_filters.h"
#include "base/ini_line.h"
#include "base/text.h"

namespace vorlax {

std::string EntryValue(Window& window, int number, const std::string& given) {
  return ShownOrGiven(window.Text(number), given);
}

void RefuseLineBreak(Window& window, const std::string& what, const std::string& display) {
  window.ShowMessage("Error!", "The " + what + " \"" + display +
                                   "\" holds a line break, which this program cannot keep. "
                                   "Please choose another one!");
}

std::string ChoosePath(Window& window, const ChooserRequest& request) {
  const std::string path = window.ChooseSystemPath(request);
  if (path.empty()) return "";
  if (!FitsOneIniLine(path)) {
    g_autofree gchar* display = g_filename_display_name(path.c_str());
    RefuseLineBreak(window, "path", display);
    return "";
  }
  return request.mode == ChooserMode::kFolder ? FolderResult(path) : path;
}

std::string ChooseHexFile(Window& window, ChooserMode mode, const std::string& title,
                          std::string& remembered, int active_filter) {
  ChooserRequest request;
  request.mode = mode;
  request.title = title;
  request.preset = remembered;
  request.filter_list = kHexFilterList;
  request.active_filter = active_filter;
  // A HEX file chosen to save into (a device read into it) replaces one only when the user
  // says so.
  request.confirm_overwrite = mode == ChooserMode::kSave;
  std::string path = ChoosePath(window, request);
  if (!path.empty()) remembered = path;
  return path;
}

}  // namespace vorlax
