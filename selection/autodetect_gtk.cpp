// Autodetection: "vorlax --auto", the detection question and the take-over of family and type.
#include "app/dialogs.h"
#include "app/events.h"
#include "app/termination.h"
#include "app/widget_ids.h"
#include "app/widgets.h"
#include "selection/autodetect.h"
#include "selection/autodetect_rules.h"
#include "selection/selection.h"
#include "tool/process.h"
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
  ChildHandle child = StartProgram(ToolProgram(), params, EffectiveToolDirectory(),
                                   kCaptureOutput | kCaptureErrors);
  if (!child) {
    ShowMessage("Error!", "The program 'vorlax' can not be found! Please check your path!");
    return;
  }
  RunningChildScope running(ProcessId(*child));
  while (IsRunning(*child)) {
    std::string output_line = ReadOutputLine(*child);
    std::string error_line = ReadErrorLine(*child);
    if (!output_line.empty()) AppendLine(output_line);
    if (!error_line.empty()) AppendLine(error_line);
    if (output_line.find(kDetectedMarker) != std::string::npos) {
      std::string name = ReportedName(output_line);
      if (AskYesNo("PIC Typ", DetectionQuestion(name, RevisionText(output_line))))
        TakeOverDevice(name);
    }
    if (error_line.find(kUnknownMarker) != std::string::npos)
      ShowMessage("Error!", kUnknownDeviceText);
    DrainEvents();
  }
  // Each pass takes one error line at most: those still there when the output ended are not
  // lost, and every "unknown" among them gets its box as well.
  for (const std::string& line : TakeRemainingErrorLines(*child)) {
    AppendLine(line);
    if (line.find(kUnknownMarker) != std::string::npos) ShowMessage("Error!", kUnknownDeviceText);
    DrainEvents();
  }
}

}  // namespace vorlax
