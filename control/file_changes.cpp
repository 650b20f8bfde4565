// SPDX-License-Identifier: GPL-2.0-or-later
// What a settled change of a followed file does.
#include "control/file_changes.h"

#include "base/app_state.h"
#include "base/text.h"
#include "base/widget_ids.h"
#include "base/window.h"
#include "models/hex_label.h"
#include "models/hex_view.h"
#include "tool/action_table.h"
#include "tool/actions.h"

namespace vorlax {
namespace {

// The HEX tab that shows the file, -1 when none does (a label, and so a file, has one tab).
int TabShowing(Window& window, const std::string& path) {
  for (int index = kFirstHexTab; index < window.TabCount(); ++index)
    if (window.TabFile(index) == path) return index;
  return -1;
}

// Compares the file's stamp with the one last recorded, reloads and checks its tab if it has one,
// then writes it to the PIC if it is the source file and automatic write is on.
void TakeFileChange(Window& window, AppState& state, const std::string& path) {
  const FileStamp now = StampOf(path);
  auto read = state.files_read.find(path);
  if (read != state.files_read.end() && read->second == now) return;
  // Recorded before the returns below, so a second report with the same stamp stops above and is
  // not announced or written again.
  state.files_read[path] = now;
  const std::string name = HexTabLabel(path);
  const int tab = TabShowing(window, path);
  const bool source = !path.empty() && window.Text(kSourceFileEntry) == path;
  if (tab < 0 && !source) return;  // no longer followed
  if (!now.exists) {
    window.AppendLine(name + " is gone from disk" + (tab >= 0 ? "; its tab stays" : ""));
    return;
  }
  // Stays false until a check has passed, and only the write below uses it.
  bool correct = false;
  if (tab >= 0) {
    window.AppendLine(name + " changed on disk: reloaded in its tab");
    window.ReloadFileTab(tab);
    correct = CheckTabFile(window, tab);
  }
  if (!source || !state.auto_write) return;
  // Without a tab nothing has checked the records yet, so the file itself is checked before any
  // write.
  if (tab < 0) correct = CheckHexFile(window, path);
  if (!correct) {
    window.AppendLine(name + " is not written automatically: its records are not all correct");
    return;
  }
  window.AppendLine("Automatic write of " + name);
  // As a press of "Write PIC".
  PressAction(window, state, *ActionOfButton(kWriteButton));
}

}  // namespace

std::set<std::string> FollowedFiles(Window& window) {
  std::set<std::string> files;
  const std::string source = window.Text(kSourceFileEntry);
  if (!source.empty()) files.insert(source);
  for (int index = kFirstHexTab; index < window.TabCount(); ++index) {
    std::string file = window.TabFile(index);
    // The set keeps one entry when the source file is also open in a tab.
    if (!file.empty()) files.insert(std::move(file));
  }
  return files;
}

void TakeFileChanges(Window& window, AppState& state, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) TakeFileChange(window, state, path);
}

}  // namespace vorlax
