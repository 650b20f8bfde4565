// Autodetection: "vorlax --auto", the detection question and the take-over of family and type.
#include "app/dialogs.h"
#include "app/widget_ids.h"
#include "app/widgets.h"
#include "selection/autodetect.h"
#include "selection/autodetect_rules.h"
#include "selection/selection.h"
#include "tool/process.h"
#include "tool/reading_loop.h"
#include "tool/tool_runner.h"
#include "views/console_view.h"

namespace vorlax {
namespace {

const char* const kUnknownDeviceText =
    "Unknown PIC-Type detectet!\nIs there any PIC connected with Brenner8?\n"
    "Please make sure that you have selected the right socket or ISCP!";

void TakeOverDevice(const std::string& reported_name) {
  SetText(kFamilyCombo, AutodetectFamily(reported_name));
  FillTypeCombo(GetText(kFamilyCombo));
  SetText(kTypeCombo, AutodetectTypeText(reported_name));
}

}  // namespace

void Autodetect() {
  CommandLine params = AutodetectCommand(GetText(kSocketCombo), CurrentFamilyFlag());
  StartFailure failure;
  ChildHandle child = StartProgram(ToolProgram(), params, EffectiveToolDirectory(),
                                   kCaptureOutput | kCaptureErrors, &failure);
  if (!child && failure.not_found) {
    ShowMessage("Error!", "The program 'vorlax' can not be found! Please check your path!");
    return;
  }
  if (!child) {
    AppendLine(CannotStartLine(failure));
    return;
  }
  // A pass shows its output line, then its error line; the question comes before the error
  // box of the same pass. The change events of a take-over are discarded by the pump that
  // follows the pass.
  DetectionPasses passes([](const std::string& output_line, const std::string& error_line) {
    if (!output_line.empty()) AppendLine(output_line);
    if (!error_line.empty()) AppendLine(error_line);
    if (output_line.find(kDetectedMarker) != std::string::npos) {
      std::string name = ReportedName(output_line);
      if (AskYesNo("PIC Typ", DetectionQuestion(name, RevisionText(output_line))))
        TakeOverDevice(name);
    }
    if (error_line.find(kUnknownMarker) != std::string::npos)
      ShowMessage("Error!", kUnknownDeviceText);
  });
  ReadingHooks hooks = ToolRunHooks(true);
  hooks.output_line = [&passes](std::string_view line) { passes.OutputLine(line); };
  hooks.output_ended = [&passes] { passes.OutputEnded(); };
  hooks.error_line = [&passes](std::string_view line) { passes.ErrorLine(line); };
  ReadUntilEnd(*child, hooks);
}

}  // namespace vorlax
