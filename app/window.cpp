// SPDX-License-Identifier: GPL-2.0-or-later
// The chooser rules shared by every handler: the refusal of paths the program's text cannot
// hold, folder results, and the HEX chooser that remembers its file.
#include "app/window.h"

#include "app/file_filters.h"
#include "app/ini_line.h"
#include "app/glib_memory.h"
#include "app/text.h"

namespace vorlax {

HeldText HeldEntryText(Window& window, int number) { return HoldUtf8(window.Utf8Text(number)); }

void RefuseText(Window& window, const std::string& what, const std::string& utf8) {
  const HeldText named = HoldUtf8(utf8);
  window.ShowMessage("Error!", Join(Join("The " + what + " \"", named),
                                    "\" holds characters that this program cannot handle. "
                                    "Please choose another one!"));
}

void RefuseLineBreak(Window& window, const std::string& what, const std::string& display) {
  window.ShowMessage("Error!", Join(Join("The " + what + " \"", HoldUtf8(display)),
                                    "\" holds a line break, which this program cannot keep. "
                                    "Please choose another one!"));
}

bool TypedText(Window& window, int number, const std::string& what, const HeldText& given,
               HeldText& out) {
  HeldText now = HeldEntryText(window, number);
  if (now.Lossy()) {
    RefuseText(window, what, now.exact);
    return false;
  }
  out = StillHeld(now, given);
  return true;
}

std::string ChoosePath(Window& window, const ChooserRequest& request) {
  std::string system_path = window.ChooseSystemPath(request);
  if (system_path.empty()) return "";
  if (!FitsOneIniLine(system_path)) {
    GCharPtr display(g_filename_display_name(system_path.c_str()));
    RefuseLineBreak(window, "path", display.get());
    return "";
  }
  std::string path;
  if (!FromSystem(system_path, path)) {
    GCharPtr display(g_filename_display_name(system_path.c_str()));
    RefuseText(window, "path", display.get());
    return "";
  }
  return request.mode == ChooserMode::kFolder ? FolderResult(path) : path;
}

std::string ChooseHexFile(Window& window, ChooserMode mode, const std::string& title,
                          HeldText& remembered, int active_filter) {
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
