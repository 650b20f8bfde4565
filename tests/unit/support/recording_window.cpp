// SPDX-License-Identifier: GPL-2.0-or-later
// The recording window and the scratch directory of the display-free handler tests.
#include "recording_window.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "base/termination.h"
#include "base/text.h"
#include "base/widget_ids.h"
#include "models/console_text.h"
#include "tool/command_line.h"
#include "tool/tool_folder.h"

namespace vorlax::testing {

// Handlers under test drive this window through the Window interface, while the test reads and
// presets the same public state: widgets by number, tabs, console and the scripted queues. Methods
// that show or ask something mostly add an entry to the call record, and questions take their
// answer from the front of a queue, with a fixed default when it is empty. Widget access asks
// HasWidget first, because indexing the map would create a missing entry. ToolEcho and
// ToolEchoOfLines build the console line a test expects, and ScratchDirectory supplies the files
// and the script run as the tool.
RecordingWindow::RecordingWindow() {
  tabs = {{"Burning", "", {}}, {"Settings", "", {}}, {"Info", "", {}}};
  for (int combo : {kTypeCombo, kFamilyCombo, kSocketCombo}) widgets[combo].state = -1;
  widgets[kSocketCombo].items = {"8 Pin", "14 Pin", "18 Pin", "28 Pin", "40 Pin", "ICSP"};
}

bool RecordingWindow::IsCombo(int number) const {
  return number == kTypeCombo || number == kFamilyCombo || number == kSocketCombo;
}

bool RecordingWindow::IsCheckBox(int number) const {
  return number == kForceTypeCheck || number == kShowAfterReadCheck;
}

// The count of opened views does not drop when a tab is removed: after two files opened and one
// closed, kFirstHexEditor and the number after it both still have a widget.
bool RecordingWindow::HasWidget(int number) const {
  for (WidgetId fixed : kFixedWidgets)
    if (number == fixed) return true;
  // The HEX views: one for each file tab opened.
  return number >= kFirstHexEditor && number < kFirstHexEditor + hex_views_opened_;
}

std::string ToolEcho(const AppState& state, const std::string& params) {
  return CommandLine(params).ShellLine(ToolProgram(state.tool_directory));
}

// The quoting is done per line, so "a\nb\n" gives two arguments, an empty line gives a quoted
// empty one, and the final line feed adds none.
std::string ToolEchoOfLines(const AppState& state, const std::string& arguments) {
  std::string line = ShellQuoted(ToolProgram(state.tool_directory));
  std::istringstream lines(arguments);
  for (std::string argument; std::getline(lines, argument);) line += " " + ShellQuoted(argument);
  return line;
}

std::vector<std::string> RecordingWindow::ConsoleLines() const {
  std::vector<std::string> lines;
  for (size_t i = 0; i < console.LineCount(); ++i) lines.emplace_back(console.Line(i));
  // Only one line is dropped, so blank lines written before it stay in the result.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::vector<std::string> RecordingWindow::TabLabels() const {
  std::vector<std::string> labels;
  for (const Tab& tab : tabs) labels.push_back(tab.label);
  return labels;
}

std::vector<std::string> RecordingWindow::Calls(const std::string& prefix) const {
  std::vector<std::string> found;
  for (const std::string& call : calls)
    if (call.compare(0, prefix.size(), prefix) == 0) found.push_back(call);
  return found;
}

std::string RecordingWindow::Text(int number) {
  if (!HasWidget(number)) return "";
  if (!IsCombo(number)) return widgets[number].text;
  const Widget& combo = widgets[number];
  if (combo.state < 0 || combo.state >= static_cast<int>(combo.items.size())) return "";
  return combo.items[combo.state];
}

// Stores the bytes as they are, without the DisplayForm step of SetText and without asking
// HasWidget; Text still gives "" for a number that has no widget.
void RecordingWindow::Type(int number, const std::string& utf8) { widgets[number].text = utf8; }

void RecordingWindow::SetText(int number, const std::string& text) {
  if (!HasWidget(number)) return;
  if (!IsCombo(number)) {
    // As a toolkit entry shows it: UTF-8, a file name whose bytes are none in its display form.
    widgets[number].text = DisplayForm(text);
    return;
  }
  Widget& combo = widgets[number];
  // A text that is no item leaves nothing selected, and Text then returns ""; among equal items
  // the first one wins.
  combo.state = -1;
  for (size_t i = 0; i < combo.items.size(); ++i) {
    if (combo.items[i] == text) {
      combo.state = static_cast<int>(i);
      break;
    }
  }
}

int RecordingWindow::State(int number) {
  if (number == kMainPanel) return current_tab;
  if (!HasWidget(number)) return 0;
  return widgets[number].state;
}

void RecordingWindow::SetState(int number, int state) {
  if (number == kMainPanel) {
    if (state >= 0 && state < TabCount()) current_tab = state;
    // Recorded even when the index was refused, with the tab that stays: asking for 7 of three
    // tabs while 0 is shown records "current tab 0".
    calls.push_back("current tab " + std::to_string(current_tab));
    return;
  }
  if (!HasWidget(number)) return;
  Widget& widget = widgets[number];
  // As on the toolkit's combo box: an index beyond the items means none.
  if (IsCombo(number) && (state < 0 || state >= static_cast<int>(widget.items.size()))) state = -1;
  // A check box is on or off.
  if (IsCheckBox(number)) state = state != 0 ? 1 : 0;
  widget.state = state;
}

void RecordingWindow::ReplaceItems(int number, const std::vector<std::string>& items) {
  if (!IsCombo(number)) return;
  widgets[number].items = items;
  // The old index would point into the new list, so the selection is dropped.
  widgets[number].state = -1;
}

int RecordingWindow::TabCount() { return static_cast<int>(tabs.size()); }

std::string RecordingWindow::TabLabel(int index) {
  return index >= 0 && index < TabCount() ? tabs[index].label : "";
}

void RecordingWindow::AppendFileTab(const std::string& label, const std::string& path) {
  tabs.push_back({label, path, {}});
  ++hex_views_opened_;
  calls.push_back("tab " + label);
  // Runs last, so the hook already finds the tab, its view's number and the record in place.
  if (on_tab) on_tab();
}

std::string RecordingWindow::TabFile(int index) {
  return index >= 0 && index < TabCount() ? tabs[index].path : "";
}

void RecordingWindow::ReloadFileTab(int index) {
  if (index < 0 || index >= TabCount()) return;
  calls.push_back("reload tab " + std::to_string(index));
}

void RecordingWindow::MarkTabLines(int index, const std::vector<LineSpan>& lines) {
  if (index < 0 || index >= TabCount()) return;
  tabs[index].marked = lines;
  calls.push_back("mark tab " + std::to_string(index));
}

void RecordingWindow::RemoveTab(int index) {
  if (index < 0 || index >= TabCount()) return;
  tabs.erase(tabs.begin() + index);
  // As the toolkit's tab container does: the tab shown stays current, and when it closes the
  // one that takes its place (the one before it when it was the last).
  if (index < current_tab) --current_tab;
  // With tab 4 of five shown, removing 4 steps back to 3 here, while removing 1 has already made
  // it 3 above. With no tab left it becomes -1.
  if (current_tab >= TabCount()) current_tab = TabCount() - 1;
  calls.push_back("remove tab " + std::to_string(index));
}

void RecordingWindow::AppendText(std::string_view text) {
  console.AppendText(text);
  calls.push_back("text " + std::string(text));
}

void RecordingWindow::AppendLine(std::string_view line) {
  console.AppendLine(line);
  calls.push_back("line " + std::string(line));
}

std::string RecordingWindow::ConsoleUtf8Text() {
  ConsoleText text(console);
  return text.Text(0, text.CharacterCount());
}

void RecordingWindow::ShowConsoleEnd() {
  console.ScrollToEnd();
  ++console_ends_shown;
}

void RecordingWindow::ScrollConsole(int position) {
  console.SetScrollPosition(position);
  calls.push_back("scroll console " + std::to_string(position));
}

int RecordingWindow::DiscardPendingEvents() {
  ++pumps;
  // The hook runs before the queue is looked at, so a close request it adds to an empty queue is
  // reported by this same call.
  if (on_pump) on_pump();
  if (close_requests.empty()) return 0;
  const int count = close_requests.front();
  close_requests.pop_front();
  return count;
}

void RecordingWindow::AskToStopRun() {
  // A question still open is neither asked nor recorded again. When stop_when_asked is set the
  // flag stays false, so a further call is recorded anew.
  if (stop_question_open) return;
  calls.push_back("stop question");
  if (stop_when_asked) {
    RequestEndByUser();
  } else {
    stop_question_open = true;
  }
}

void RecordingWindow::ShowMessage(const std::string& title, const std::string& text) {
  calls.push_back("message " + title + ": " + text);
}

bool RecordingWindow::AskYesNo(const std::string& title, const std::string& text) {
  calls.push_back("question " + title + ": " + text);
  // The question is in the record by now, so a test sees it even when it scripted no answer.
  if (answers.empty()) return false;
  bool answer = answers.front();
  answers.pop_front();
  return answer;
}

std::string RecordingWindow::ChooseSystemPath(const ChooserRequest& request) {
  calls.push_back("chooser " + request.title);
  chooser_requests.push_back(request);
  if (chosen.empty()) return "";
  std::string path = chosen.front();
  chosen.pop_front();
  return path;
}

ScratchDirectory::ScratchDirectory() {
  char buffer[4096];
  // The destructor needs a directory to go back to, so the root stands in when the current one
  // cannot be told.
  previous_ = getcwd(buffer, sizeof buffer) ? buffer : "/";
  char pattern[] = "/tmp/vorlax-unit-XXXXXX";
  // mkdtemp replaces the X's in place, which is why the pattern is a writable array and path_ is
  // set only afterwards.
  if (!mkdtemp(pattern)) throw std::runtime_error("no scratch directory");
  path_ = pattern;
  // This moves the whole process, so relative paths in the code under test resolve here until the
  // destructor goes back.
  if (chdir(path_.c_str()) != 0) throw std::runtime_error("cannot enter " + path_);
}

ScratchDirectory::~ScratchDirectory() {
  // Leaves the directory before deleting it; when there is no way back, nothing is deleted.
  if (chdir(previous_.c_str()) != 0) return;
  std::string command = "rm -rf '" + path_ + "'";
  if (std::system(command.c_str()) != 0) return;
}

std::string ScratchDirectory::Write(const std::string& name, const std::string& content,
                                    int mode) const {
  std::string file = path_ + "/" + name;
  // The stream is a temporary, closed at the end of this statement, so the content is written out
  // before the mode changes and the caller gets the path.
  std::ofstream(file, std::ios::binary) << content;
  // Sets the mode whatever the umask is, and also on a file that existed before.
  chmod(file.c_str(), mode);
  return file;
}

// A missing file reads as "", the same as an empty one.
std::string ScratchDirectory::Read(const std::string& name) const {
  std::ifstream in(path_ + "/" + name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The interpreter line is added here, so the body holds commands only. A second call replaces the
// script.
void ScratchDirectory::WriteTool(const std::string& body, AppState& state) const {
  Write("vorlax", "#!/bin/sh\n" + body, 0755);
  state.tool_directory = path_ + "/";
}

}  // namespace vorlax::testing
