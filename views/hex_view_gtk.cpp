// HEX view tabs: read-only text views showing a file line by line.
#include "app/app_state.h"
#include "app/dialogs.h"
#include "app/widget_ids.h"
#include "app/widgets.h"
#include "views/console_view.h"
#include "views/dropped_file.h"
#include "views/hex_label.h"
#include "views/hex_view.h"

namespace vorlax {

// Shows files in tabs behind the fixed ones and keeps the last chosen path in the settings. The
// chooser and dropped URIs both end in TakeSourceFile, which stores the path, updates the entry
// and has ShowHexFile build the tab.
std::string& RememberedSourcePath() { return App().settings.last_source; }

void ShowHexFile(const std::string& path) {
  std::string label = HexTabLabel(path);
  // Runs from the last tab down, so a removal shifts only tabs already checked.
  for (int index = TabCount() - 1; index >= kFirstHexTab; --index)
    if (TabLabel(index) == label) RemoveTab(index);
  // The counter only grows, so a new view does not get the number of an earlier one, even after
  // its tab is gone.
  int number = kInfoEditor + ++App().hex_view_counter;
  int tab = AppendTab(label);
  CreateTextView(number, tab, 10, 10, 500, 450);
  AppendFileLines(number, path);
}

int LoadHexFile() {
  ChooserRequest request;
  request.mode = ChooserMode::kOpen;
  request.title = "Please select HEX-File!";
  request.preset = RememberedSourcePath();
  request.filter_list = kHexFilterList;
  request.active_filter = 0;
  std::string path = ChoosePath(request);
  if (path.empty()) return 0;
  TakeSourceFile(path);
  return 1;
}

void TakeSourceFile(const std::string& path) {
  RememberedSourcePath() = path;
  SetText(kSourceFileEntry, path);
  ShowHexFile(path);
}

// Each accepted file overwrites the remembered path, so the last one stays the source.
void LoadDroppedFiles(const std::vector<std::string>& uris) {
  for (const std::string& uri : uris) {
    DroppedFile file = CheckDroppedUri(uri);
    if (file.problem.empty())
      TakeSourceFile(file.path);
    else
      AppendLine(file.problem);
  }
}

void CloseCurrentHexTab() {
  int current = GetState(kMainPanel);
  if (current > kInfoTab) RemoveTab(current);
}

}  // namespace vorlax
