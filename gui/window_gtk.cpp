// SPDX-License-Identifier: GPL-2.0-or-later
// The window interface on the GTK widgets: forwards to the widget table, the console view, the
// event pumps and the dialogs.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <utility>

#include "base/widget_ids.h"
#include "base/window.h"
#include "gui/accessibility.h"
#include "gui/console_view.h"
#include "gui/dialogs.h"
#include "gui/events.h"
#include "gui/main_window.h"
#include "gui/shutdown.h"
#include "gui/widgets.h"
#include "gui/window.h"
#include "models/line_reader.h"

namespace vorlax::gui {
namespace {

class ToolkitWindow : public Window {
 public:
  std::string Text(int number) override { return GetText(number); }
  void SetText(int number, const std::string& text) override { gui::SetText(number, text); }
  int State(int number) override { return GetState(number); }
  void SetState(int number, int state) override { gui::SetState(number, state); }
  void ReplaceItems(int number, const std::vector<std::string>& items) override {
    gui::ReplaceItems(number, items);
  }

  int TabCount() override { return gui::TabCount(); }
  std::string TabLabel(int index) override { return gui::TabLabel(index); }
  void AppendFileTab(const std::string& label, const std::string& path) override {
    // Every view gets a widget number of its own, never reused within the run.
    int number = kFirstHexEditor + hex_views_opened++;
    int tab = AppendTab(label);
    CreateTextView(number, tab, kHexViewRow.x, kHexViewRow.y, kHexViewRow.width,
                   kHexViewRow.height);
    NameForReaders(number, label);  // readers hear which file the view shows
    SetTabFile(tab, path, number);
    AppendFileLines(number, path, kHexReadLimit);
  }
  std::string TabFile(int index) override { return gui::TabFile(index); }
  void ReloadFileTab(int index) override {
    const int number = TabView(index);
    if (number < 0) return;
    ReloadViewFile(number, gui::TabFile(index), kHexReadLimit);
  }
  void MarkTabLines(int index, const std::vector<LineSpan>& lines) override {
    const int number = TabView(index);
    if (number >= 0) MarkViewLines(number, lines);
  }
  void RemoveTab(int index) override { gui::RemoveTab(index); }

  void AppendText(std::string_view text) override { gui::AppendText(text); }
  void AppendLine(std::string_view line) override { gui::AppendLine(line); }
  void ScrollConsole(int position) override { ShowConsoleFrom(position); }
  void ShowConsoleEnd() override { gui::ShowConsoleEnd(); }
  std::string ConsoleUtf8Text() override { return gui::ConsoleUtf8Text(); }
  void SetClipboardText(const std::string& utf8) override {
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), utf8.data(),
                           static_cast<gint>(utf8.size()));
  }

  void ShowBusy(bool busy) override { ShowBusyPointer(busy); }

  int DiscardPendingEvents() override {
    // Only work of the toolkit (input among it) can change what the widgets show.
    const bool any_work = QueuedEventCount() > 0 || gtk_events_pending();
    const int close_requests = DrainEvents();
    if (any_work) RememberShownSettings();
    return close_requests;
  }
  int WindowSystemFd() override {
    GdkDisplay* display = gdk_display_get_default();
    return display ? ConnectionNumber(GDK_DISPLAY_XDISPLAY(display)) : -1;
  }

  void AskToStopRun() override {
    if (dialogs.ask_to_stop_run) dialogs.ask_to_stop_run();
  }

  void ShowMessage(const std::string& title, const std::string& text) override {
    if (dialogs.message) dialogs.message(title, text);
  }
  bool AskYesNo(const std::string& title, const std::string& text) override {
    return dialogs.ask_yes_no ? dialogs.ask_yes_no(title, text) : false;
  }
  std::string ChooseSystemPath(const ChooserRequest& request) override {
    return dialogs.choose ? dialogs.choose(request) : std::string();
  }

  DialogBackend dialogs = GtkDialogBackend();
  int hex_views_opened = 0;
};

ToolkitWindow& TheWindow() {
  // Holds no widget state of its own (only how many HEX views it numbered): everything it
  // forwards to has its owner elsewhere.
  static ToolkitWindow window;
  return window;
}

}  // namespace

Window& MainWindowInterface() { return TheWindow(); }

void ForgetHexViews() { TheWindow().hex_views_opened = 0; }

DialogBackend SetDialogBackend(DialogBackend backend) {
  DialogBackend previous = std::move(TheWindow().dialogs);
  TheWindow().dialogs = std::move(backend);
  return previous;
}

}  // namespace vorlax::gui
