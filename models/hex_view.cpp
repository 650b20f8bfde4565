// SPDX-License-Identifier: GPL-2.0-or-later
// HEX view tabs: read-only views showing a file line by line, one tab per file name.
#include "models/hex_view.h"

#include "base/app_state.h"
#include "base/widget_ids.h"
#include "base/window.h"
#include "models/hex_check.h"
#include "models/hex_label.h"
#include "models/line_reader.h"

namespace vorlax {

void ShowHexFile(Window& window, const std::string& path) {
  std::string label = HexTabLabel(path);
  for (int index = window.TabCount() - 1; index >= kFirstHexTab; --index)
    if (window.TabLabel(index) == label) window.RemoveTab(index);
  window.AppendFileTab(label, path);
  CheckTabFile(window, window.TabCount() - 1);
}

bool CheckTabFile(Window& window, int index) {
  return CheckHexFile(window, window.TabFile(index), index);
}

bool CheckHexFile(Window& window, const std::string& path, int tab) {
  std::string content;
  bool complete = true;
  std::string error;
  // A missing or unreadable file has nothing to check (a tab says why it cannot be read).
  if (ReadTextFile(path, kHexReadLimit, content, complete, error) != ReadResult::kRead)
    return false;
  const HexCheck check = CheckHexRecords(content);
  for (const std::string& line : HexCheckLines(HexTabLabel(path), check, complete))
    window.AppendLine(line);
  if (tab >= 0) window.MarkTabLines(tab, FaultyViewLines(check));
  return complete && check.Correct();
}

void NoteFileRead(AppState& state, const std::string& path) {
  state.files_read[path] = StampOf(path);
}

}  // namespace vorlax
