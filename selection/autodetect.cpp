// SPDX-License-Identifier: GPL-2.0-or-later
// Autodetection: "vorlax --auto", the detection question and the take-over of family and type.
#include "selection/autodetect.h"

#include "base/app_state.h"
#include "base/text.h"
#include "base/widget_ids.h"
#include "base/window.h"
#include "selection/autodetect_rules.h"
#include "selection/selection.h"
#include "selection/selection_rules.h"
#include "tool/device_arguments.h"
#include "tool/process.h"
#include "tool/reading_loop.h"
#include "tool/tool_runner.h"
#include "tool_output/detection.h"
#include "tool_output/device_listing.h"

namespace vorlax {
namespace {

const char* const kUnknownDeviceText =
    "Unknown PIC-Type detectet!\nIs there any PIC connected with Brenner8?\n"
    "Please make sure that you have selected the right socket or ISCP!";

void TakeOverDevice(Window& window, const AppState& state, const std::string& reported_name) {
  window.SetText(kFamilyCombo, AutodetectFamily(reported_name));
  const std::string family = window.Text(kFamilyCombo);
  FillTypeCombo(window, state, family);
  window.SetText(kTypeCombo, AutodetectTypeText(reported_name, TypeItems(state.devices, family)));
}

}  // namespace

void Autodetect(Window& window, AppState& state) {
  CommandLine params = AutodetectCommand(window.Text(kSocketCombo), CurrentFamilyFlag(window));
  ToolStart start =
      StartToolOrReport(window, state, params, kCaptureOutput | kCaptureErrors,
                        "The program 'vorlax' can not be found! Please check your path!");
  if (!start.child) return;
  // A pass shows its output line, then its error line; the question comes before the error
  // box of the same pass. The change events of a take-over are discarded by the pump that
  // follows the pass.
  DetectionPasses passes(
      [&window, &state](const std::string& output_line, const std::string& error_line) {
        if (!output_line.empty()) window.AppendLine(output_line);
        if (!error_line.empty()) window.AppendLine(error_line);
        if (ReportsDevice(output_line)) {
          std::string name = ReportedName(output_line);
          if (window.AskYesNo("PIC Typ", DetectionQuestion(name, RevisionText(output_line))))
            TakeOverDevice(window, state, name);
        }
        if (error_line.find(kUnknownMarker) != std::string::npos)
          window.ShowMessage("Error!", kUnknownDeviceText);
      });
  ReadingHooks hooks = ToolRunHooks(window);
  hooks.line_limit = kMaxToolLine;  // a longer line is shown cut and reports no device
  // Each line taken as UTF-8 when it is, else as ISO-8859-15.
  hooks.output_line = [&passes](std::string_view line) {
    passes.OutputLine(OutsideTextToUtf8(line));
  };
  hooks.output_ended = [&passes] { passes.OutputEnded(); };
  hooks.error_line = [&passes](std::string_view line) {
    passes.ErrorLine(OutsideTextToUtf8(line));
  };
  ReadUntilEnd(*start.child, hooks);
}

}  // namespace vorlax
