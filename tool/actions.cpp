// SPDX-License-Identifier: GPL-2.0-or-later
// The device operations: a press reads the selection from the window and runs the tool with its
// row's parameter string, through the row's own steps where it has them.
#include "tool/actions.h"

#include "base/app_state.h"
#include "base/messages.h"
#include "base/text.h"
#include "base/widget_ids.h"
#include "base/window.h"
#include "models/hex_view.h"
#include "storage/file_trust.h"
#include "tool/action_commands.h"
#include "tool/action_table.h"
#include "tool/device_arguments.h"
#include "tool/owner_hand_over.h"
#include "tool/process.h"
#include "tool/tool_runner.h"

namespace vorlax {
namespace {

// The selection the window shows, and the source file when the row takes it.
ActionInputs InputsFor(Window& window, const AppState& state, const ActionRow& row) {
  ActionInputs inputs;
  inputs.socket_text = window.Text(kSocketCombo);
  inputs.family_flag = CurrentFamilyFlag(window);
  inputs.type_text = window.Text(kTypeCombo);
  inputs.force_type = window.State(kForceTypeCheck) != 0;
  // The remembered path while the entry shows it unchanged (its bytes may be no UTF-8).
  if (UsesSourceFile(row))
    inputs.source_file = EntryValue(window, kSourceFileEntry, state.settings.last_source);
  return inputs;
}

// Hands the file read from the device to the configured owner (the one of the settings while
// the entry shows it unchanged).
void HandOver(Window& window, const AppState& state, const std::string& path) {
  const std::string owner = EntryValue(window, kOwnerEntry, state.settings.owner);
  if (owner.empty()) return;
  std::string why;
  if (!IsPlausibleOwner(owner, why)) {
    window.AppendLine("The file keeps its owner: " + why + ".");
    return;
  }
  // Only what the tool wrote for us: a regular file of ours, not a link someone left there.
  why = NotOursToHandOver(path);
  if (!why.empty()) {
    window.AppendLine("The file keeps its owner: " + why + ".");
    return;
  }
  StartDetached("chown", ChownCommand(owner, path), "");
}

}  // namespace

void PressAction(Window& window, AppState& state, const ActionRow& row) {
  if (row.steps)
    row.steps(window, state, row);
  else
    RunAction(window, state, row);
}

void RunAction(Window& window, AppState& state, const ActionRow& row) {
  RunTool(window, state, ActionCommand(row, InputsFor(window, state, row)));
}

void ReadIntoChosenFile(Window& window, AppState& state, const ActionRow& row) {
  std::string path = ChooseHexFile(window, ChooserMode::kSave, "Please select a File to read into!",
                                   state.settings.last_write_hex, 1);
  if (path.empty()) return;
  // Another user's link is not written through: nothing is read, handed over or shown.
  const std::string link = ForeignLinkLine(path);
  if (!link.empty()) {
    ProgramMessage(link + ": nothing is read into it.");
    return;
  }
  RunTool(window, state, ActionCommand(row, InputsFor(window, state, row), path));
  // The rest runs whatever the tool did.
  HandOver(window, state, path);
  ShowHexFile(window, path);
  NoteFileRead(state, path);
  if (window.State(kShowAfterReadCheck)) window.SetState(kMainPanel, window.TabCount() - 1);
}

}  // namespace vorlax
