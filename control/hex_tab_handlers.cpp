// SPDX-License-Identifier: GPL-2.0-or-later
// "Load HEX-File", dropped files and Escape: the HEX tabs the user opens and closes.
#include "control/hex_tab_handlers.h"

#include <chrono>

#include "base/app_state.h"
#include "base/termination.h"
#include "base/widget_ids.h"
#include "base/window.h"
#include "models/hex_view.h"
#include "storage/dropped_file.h"

namespace vorlax {

int LoadHexFile(Window& window, AppState& state) {
  std::string path = ChooseHexFile(window, ChooserMode::kOpen, "Please select HEX-File!",
                                   state.settings.last_source);
  if (path.empty()) return 0;
  TakeSourceFile(window, state, path);
  return 1;
}

void TakeSourceFile(Window& window, AppState& state, const std::string& path) {
  state.settings.last_source = path;
  window.SetText(kSourceFileEntry, path);
  ShowHexFile(window, path);
  NoteFileRead(state, path);
}

void LoadDroppedFiles(Window& window, AppState& state, const std::vector<std::string>& uris) {
  // Thousands of files take seconds: the window is kept painted meanwhile, and a close request
  // ends the load and the program, as it would when idle. What the end leaves unshown still
  // names the source: the last readable file, as without the end.
  using Clock = std::chrono::steady_clock;
  Clock::time_point last_pump = Clock::now();
  std::string last_unshown;
  for (const std::string& uri : uris) {
    DroppedFile file = CheckDroppedUri(uri);
    if (!file.problem.empty()) {
      window.AppendLine(file.problem);
    } else if (TerminationRequested()) {
      last_unshown = file.path;
    } else {
      TakeSourceFile(window, state, file.path);
    }
    if (Clock::now() - last_pump < std::chrono::milliseconds(kLoadPumpIntervalMs)) continue;
    if (window.DiscardPendingEvents() > 0) RequestEndByUser();
    last_pump = Clock::now();
  }
  if (last_unshown.empty()) return;
  state.settings.last_source = last_unshown;
  window.SetText(kSourceFileEntry, last_unshown);
}

void CloseCurrentHexTab(Window& window) {
  int current = window.State(kMainPanel);
  if (current > kInfoTab) window.RemoveTab(current);
}

}  // namespace vorlax
