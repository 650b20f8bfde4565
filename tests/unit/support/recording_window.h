// SPDX-License-Identifier: GPL-2.0-or-later
// A window for the display-free tests: widgets as plain values, the console as a ConsoleLog,
// scripted answers and chooser results, and a record of what the handlers did, in order.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/app_state.h"
#include "base/window.h"
#include "models/console_log.h"

namespace vorlax::testing {

class RecordingWindow : public Window {
 public:
  struct Widget {
    std::string text;
    int state = 0;
    std::vector<std::string> items;  // combo boxes: the text is items[state], none at -1
  };
  struct Tab {
    std::string label;
    std::string path;                   // the file a HEX tab shows
    std::vector<LineSpan> marked = {};  // its marked lines
  };

  // The window as it is built: the fixed tabs, the socket items, the combos empty.
  RecordingWindow();

  std::map<int, Widget> widgets;
  std::vector<Tab> tabs;
  int current_tab = 0;
  ConsoleLog console;

  std::deque<bool> answers;        // Yes/No answers in order; No when none is left
  std::deque<std::string> chosen;  // chooser results (system encoding); "" = cancel
  std::vector<ChooserRequest> chooser_requests;
  // Every call that shows something or asks, in order: "message <title>: <text>",
  // "question <title>: <text>", "chooser <title>", "tab <label>", "remove tab <index>",
  // "reload tab <index>", "mark tab <index>",
  // "current tab <index>", "line <text>", "text <chunk>", "scroll console <position>",
  // "stop question".
  std::vector<std::string> calls;
  int pumps = 0;
  int console_ends_shown = 0;     // ShowConsoleEnd calls (not among `calls`)
  std::vector<bool> busy;         // ShowBusy calls, in order (not among `calls`)
  std::string clipboard;          // what SetClipboardText put there
  std::function<void()> on_pump;  // runs inside every DiscardPendingEvents
  std::function<void()> on_tab;   // runs inside every AppendFileTab
  // Close requests that the next DiscardPendingEvents calls report, one number per call (none
  // when the list is empty).
  std::deque<int> close_requests;
  // The question whether to stop a run and quit: asked ("stop question" in `calls`) and left
  // open, unless `stop_when_asked` answers Stop at once.
  bool stop_question_open = false;
  bool stop_when_asked = false;

  // The console's lines without the open last line when it is empty.
  std::vector<std::string> ConsoleLines() const;
  // The tabs' labels, in order.
  std::vector<std::string> TabLabels() const;
  // The calls that start with `prefix`.
  std::vector<std::string> Calls(const std::string& prefix) const;
  // The user types `utf8` into an entry (replacing its text).
  void Type(int number, const std::string& utf8);

  std::string Text(int number) override;
  void SetText(int number, const std::string& text) override;
  int State(int number) override;
  void SetState(int number, int state) override;
  void ReplaceItems(int number, const std::vector<std::string>& items) override;
  int TabCount() override;
  std::string TabLabel(int index) override;
  void AppendFileTab(const std::string& label, const std::string& path) override;
  std::string TabFile(int index) override;
  void ReloadFileTab(int index) override;
  void MarkTabLines(int index, const std::vector<LineSpan>& lines) override;
  void RemoveTab(int index) override;
  void AppendText(std::string_view text) override;
  void AppendLine(std::string_view line) override;
  void ScrollConsole(int position) override;
  void ShowConsoleEnd() override;
  void ShowBusy(bool on) override { busy.push_back(on); }
  std::string ConsoleUtf8Text() override;
  void SetClipboardText(const std::string& utf8) override { clipboard = utf8; }
  int DiscardPendingEvents() override;
  int WindowSystemFd() override { return -1; }
  void AskToStopRun() override;
  void ShowMessage(const std::string& title, const std::string& text) override;
  bool AskYesNo(const std::string& title, const std::string& text) override;
  std::string ChooseSystemPath(const ChooserRequest& request) override;

 private:
  bool IsCombo(int number) const;
  bool IsCheckBox(int number) const;
  // The fixed widgets and the HEX views opened: other numbers have no widget.
  bool HasWidget(int number) const;

  int hex_views_opened_ = 0;
};

// A scratch directory that the test runs in, with a scripted tool; removed at the end.
// The console line that echoes a start of the state's tool with `params`.
std::string ToolEcho(const AppState& state, const std::string& params = "");
// The same for arguments one per line, each ended by a line feed (as a tool logs them).
std::string ToolEchoOfLines(const AppState& state, const std::string& arguments);

class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }
  // Writes a file in the directory; returns its path.
  std::string Write(const std::string& name, const std::string& content, int mode = 0644) const;
  std::string Read(const std::string& name) const;
  // Writes `vorlax` as a shell script with `body` and makes the directory the tool directory.
  void WriteTool(const std::string& body, AppState& state) const;

 private:
  std::string path_;
  std::string previous_;
};

}  // namespace vorlax::testing
