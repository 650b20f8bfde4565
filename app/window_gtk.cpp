// The window interface on the GTK widgets: forwards to the widget table, the console view, the
// event pumps and the dialogs.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "app/accessibility.h"
#include "app/app_state.h"
#include "app/application.h"
#include "app/dialogs.h"
#include "app/events.h"
#include "app/main_window.h"
#include "app/widget_ids.h"
#include "app/widgets.h"
#include "views/line_reader.h"
#include "app/window.h"
#include "views/console_view.h"

namespace vorlax {
namespace {

class ToolkitWindow : public Window {
 public:
  std::string Text(int number) override { return GetText(number); }
  void SetText(int number, const std::string& text) override { vorlax::SetText(number, text); }
  std::string Utf8Text(int number) override { return GetUtf8Text(number); }
  int State(int number) override { return GetState(number); }
  void SetState(int number, int state) override { vorlax::SetState(number, state); }
  void ReplaceItems(int number, const std::vector<std::string>& items) override {
    vorlax::ReplaceItems(number, items);
  }

  int TabCount() override { return vorlax::TabCount(); }
  std::string TabLabel(int index) override { return vorlax::TabLabel(index); }
  void AppendFileTab(const std::string& label, const std::string& path) override {
    // Every view gets a widget number of its own, never reused within the run.
    int number = kFirstHexEditor + App().hex_view_counter++;
    int tab = AppendTab(label);
    CreateTextView(number, tab, 10, 10, 500, 450);
    NameForReaders(number, label);  // readers hear which file the view shows
    AppendFileLines(number, path, kHexReadLimit);
  }
  void RemoveTab(int index) override { vorlax::RemoveTab(index); }

  void AppendText(std::string_view text) override { vorlax::AppendText(text); }
  void AppendLine(std::string_view line) override { vorlax::AppendLine(line); }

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

  void ShowMessage(const std::string& title, const HeldText& text) override {
    vorlax::ShowMessage(title, text);
  }
  bool AskYesNo(const std::string& title, const std::string& text) override {
    return vorlax::AskYesNo(title, text);
  }
  std::string ChooseSystemPath(const ChooserRequest& request) override {
    return vorlax::ChooseSystemPath(request);
  }
};

}  // namespace

Window& MainWindowInterface() {
  // Holds no state of its own: everything it forwards to has its owner elsewhere.
  static ToolkitWindow window;
  return window;
}

}  // namespace vorlax
