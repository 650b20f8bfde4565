// The device operations: each reads the selection from the window and runs the tool once.
#include "tool/actions.h"

#include "app/app_state.h"
#include "app/widget_ids.h"
#include "app/window.h"
#include "tool/action_commands.h"
#include "tool/device_arguments.h"
#include "tool/process.h"
#include "tool/tool_runner.h"
#include "views/hex_view.h"

namespace vorlax {
namespace {

ActionInputs InputsFromWindow(Window& window) {
  ActionInputs inputs;
  inputs.socket_text = window.Text(kSocketCombo);
  inputs.family_flag = CurrentFamilyFlag(window);
  inputs.type_text = window.Text(kTypeCombo);
  inputs.force_type = window.State(kForceTypeCheck) != 0;
  return inputs;
}

void Run(Window& window, Action action) {
  ActionInputs inputs = InputsFromWindow(window);
  // The remembered path while the entry shows it unchanged, with its exact bytes; a typed path
  // that the program's text cannot hold is refused, as the chooser refuses it.
  if (UsesSourceFile(action) &&
      !TypedText(window, kSourceFileEntry, "path", RememberedSourcePath(), inputs.source_file))
    return;
  RunTool(window, ActionCommand(action, inputs));
}

// Hands the file read from the device to the configured owner (the one of the settings, with
// its exact bytes, while the entry shows it unchanged).
void HandOver(Window& window, const std::string& path) {
  HeldText owner;
  if (!TypedText(window, kOwnerEntry, "owner", App().settings.owner, owner)) return;
  if (owner.text.empty()) return;
  std::string why;
  if (!IsPlausibleOwner(owner.text, why)) {
    window.AppendLine("The file keeps its owner: " + why + ".");
    return;
  }
  StartDetached("chown", ChownCommand(owner, path), "");
}

}  // namespace

void WritePic(Window& window) { Run(window, Action::kWrite); }
void ComparePic(Window& window) { Run(window, Action::kCompare); }
void TestBlank(Window& window) { Run(window, Action::kBlank); }
void ErasePic(Window& window) { Run(window, Action::kErase); }
void ReanimatePic(Window& window) { Run(window, Action::kReanimate); }
void RemoveCp(Window& window) { Run(window, Action::kRemoveCp); }
void RunPic(Window& window) { Run(window, Action::kRun); }

void ReadPic(Window& window) {
  std::string path = ChooseHexFile(window, ChooserMode::kSave, "Please select a File to read into!",
                                   App().settings.last_write_hex, 1);
  if (path.empty()) return;
  RunTool(window, ActionCommand(Action::kRead, InputsFromWindow(window), path));
  // The rest runs whatever the tool did.
  HandOver(window, path);
  ShowHexFile(window, path);
  if (window.State(kShowAfterReadCheck)) window.SetState(kMainPanel, window.TabCount() - 1);
}

}  // namespace vorlax
