// The device operations: each reads the selection from the window and runs the tool once.
#include "app/app_state.h"
#include "app/dialogs.h"
#include "app/widget_ids.h"
#include "app/widgets.h"
#include "selection/selection.h"
#include "tool/action_commands.h"
#include "tool/actions.h"
#include "tool/process.h"
#include "tool/tool_runner.h"
#include "views/console_view.h"
#include "views/hex_view.h"

namespace vorlax {
namespace {

// Reads the widgets afresh on each call, so a command reflects the window at that moment. The
// source file is filled in for every action, even for a read, whose target path is passed to
// ActionCommand separately.
ActionInputs InputsFromWindow() {
  ActionInputs inputs;
  inputs.socket_text = GetText(kSocketCombo);
  inputs.family_flag = CurrentFamilyFlag();
  inputs.type_text = GetText(kTypeCombo);
  inputs.force_type = GetState(kForceTypeCheck) != 0;
  inputs.source_file = GetText(kSourceFileEntry);
  return inputs;
}

void Run(Action action) { RunTool(ActionCommand(action, InputsFromWindow())); }

// Hands the file read from the device to the configured owner.
void HandOver(const std::string& path) {
  std::string owner = GetText(kOwnerEntry);
  // An empty entry means no hand-over: no command is started and no message is printed.
  if (owner.empty()) return;
  std::string why;
  if (!IsPlausibleOwner(owner, why)) {
    AppendLine("The file keeps its owner: " + why + ".");
    return;
  }
  StartDetached("chown", ChownCommand(owner, path), "");
}

}  // namespace

void WritePic() { Run(Action::kWrite); }
void ComparePic() { Run(Action::kCompare); }
void TestBlank() { Run(Action::kBlank); }
void ErasePic() { Run(Action::kErase); }
void ReanimatePic() { Run(Action::kReanimate); }
void RemoveCp() { Run(Action::kRemoveCp); }
void RunPic() { Run(Action::kRun); }

void ReadPic() {
  ChooserRequest request;
  request.mode = ChooserMode::kSave;
  request.title = "Please select a File to read into!";
  request.preset = App().settings.last_write_hex;
  request.filter_list = kHexFilterList;
  request.active_filter = 1;
  std::string path = ChoosePath(request);
  // A chooser that gives no path ends the press here, before the remembered path changes or the
  // tool runs.
  if (path.empty()) return;
  // Stored before the run, so the next chooser is preset to this path even when the read fails.
  App().settings.last_write_hex = path;
  RunTool(ActionCommand(Action::kRead, InputsFromWindow(), path));
  // The rest runs whatever the tool did.
  HandOver(path);
  ShowHexFile(path);
  // The tabs are counted after ShowHexFile, so one it adds is included. The last tab's number is
  // one less than the count: with four tabs, 3 is selected.
  if (GetState(kShowAfterReadCheck)) SetState(kMainPanel, TabCount() - 1);
}

}  // namespace vorlax
