// SPDX-License-Identifier: GPL-2.0-or-later
// The narrow interface between the handlers and the window: the few operations they need on the
// widgets (by number), the tabs of the main panel, the console, the event pump and the modal
// dialogs. The program's one implementation drives the GTK widgets; the unit tests use one that
// records. Texts are UTF-8; a file name given to a widget or in a text is shown in its display
// form where its bytes are no UTF-8.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "base/chooser_request.h"
#include "base/line_span.h"
#include "base/text.h"

namespace vorlax {

class Window {
 public:
  virtual ~Window() = default;

  // Widgets by number (see widget_ids.h); a number without a widget yields "" or 0.
  // Text: entry contents, the selected combo item, the label of the others. Setting a combo's
  // text selects the first item equal to it (none when no item is).
  virtual std::string Text(int number) = 0;
  virtual void SetText(int number, const std::string& text) = 0;
  // State: combo index (-1 none), check box 1/0, scroll bar value, the main panel's current tab.
  virtual int State(int number) = 0;
  virtual void SetState(int number, int state) = 0;
  // A combo box's items, all replaced at once.
  virtual void ReplaceItems(int number, const std::vector<std::string>& items) = 0;

  // The tabs of the main panel.
  virtual int TabCount() = 0;
  virtual std::string TabLabel(int index) = 0;
  // Appends a tab with a read-only view of the file's lines (not made current).
  virtual void AppendFileTab(const std::string& label, const std::string& path) = 0;
  // The file a tab made by AppendFileTab shows; "" for the other tabs.
  virtual std::string TabFile(int index) = 0;
  // Reads the file of such a tab into its view again, in place (the tab keeps its place).
  virtual void ReloadFileTab(int index) = 0;
  // Marks lines of such a tab's view (faulty records), replacing the marks it had.
  virtual void MarkTabLines(int index, const std::vector<LineSpan>& lines) = 0;
  virtual void RemoveTab(int index) = 0;

  // The console.
  virtual void AppendText(std::string_view text) = 0;
  virtual void AppendLine(std::string_view line) = 0;
  // Shows the console's lines from the scroll position `position` on (its scroll bar's value).
  virtual void ScrollConsole(int position) = 0;
  // Shows the console's last lines, wherever the user had scrolled it.
  virtual void ShowConsoleEnd() = 0;
  // The console's text as UTF-8: its lines joined by line breaks, as readers get it.
  virtual std::string ConsoleUtf8Text() = 0;
  // The clipboard gets the UTF-8 text.
  virtual void SetClipboardText(const std::string& utf8) = 0;

  // The pointer over the window says that a tool runs (true) or is the normal one again.
  virtual void ShowBusy(bool busy) = 0;

  // Keeps the window painted during a tool run: does the pending window work and discards
  // every event it brings. Returns how many of them were close requests.
  virtual int DiscardPendingEvents() = 0;
  // The window system connection's descriptor (readable when there is window work), or -1.
  virtual int WindowSystemFd() = 0;
  // After a close request during a tool run: asks whether to stop the tool and quit, without
  // waiting for the answer (the run goes on meanwhile, and the question may outlive it). The
  // answer that stops calls RequestEndByUser (base/termination.h); the default answer keeps the
  // run going. While the question is open, a further call changes nothing.
  virtual void AskToStopRun() = 0;

  // Modal dialogs.
  virtual void ShowMessage(const std::string& title, const std::string& text) = 0;
  // True for Yes.
  virtual bool AskYesNo(const std::string& title, const std::string& text) = 0;
  // The chosen path in the system's file name encoding, "" when cancelled (see ChoosePath).
  virtual std::string ChooseSystemPath(const ChooserRequest& request) = 0;
};

// What an entry that shows a file name or argument stands for, as the system's bytes: while it
// shows `given` unchanged (in its display form, for a name whose bytes are no UTF-8), `given`
// itself; else what the user typed.
std::string EntryValue(Window& window, int number, const std::string& given);

// The "Error!" box for a name that holds a line break (CR or LF) or a zero byte, which no
// settings line could keep: `display` is the name as the user sees it (UTF-8).
void RefuseLineBreak(Window& window, const std::string& what, const std::string& display);

// Runs a chooser and returns the full path (the system's bytes), "" when cancelled. A folder
// result ends in "/". A name with a line break is refused with an "Error!" box naming it, and
// gives "".
std::string ChoosePath(Window& window, const ChooserRequest& request);

// A HEX file chooser (open or save) that starts at `remembered` and, when a file is chosen,
// keeps it there for the next time; in save mode it asks before an existing file is replaced.
// Returns the path, "" when cancelled.
std::string ChooseHexFile(Window& window, ChooserMode mode, const std::string& title,
                          std::string& remembered, int active_filter = 0);

}  // namespace vorlax
