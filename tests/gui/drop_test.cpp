// SPDX-License-Identifier: GPL-2.0-or-later
// Files dropped onto the main window (text/uri-list drops handed over as GTK delivers them, and
// one dragged there with the pointer): loaded like "Load HEX-File", refused with a console line,
// or lost during a tool run.
#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../support/named_files.h"
#include "base/app_state.h"
#include "base/text.h"
#include "base/widget_ids.h"
#include "base/window.h"
#include "gui/main_window.h"
#include "gui/widgets.h"
#include "gui_fixture.h"
#include "models/hex_view.h"
#include "support/widget_readers.h"
#include "tool/tool_runner.h"

namespace vorlax::gui::testing {
namespace {

using Lines = std::vector<std::string>;

std::string UriOf(const std::string& path) {
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  std::string result = uri ? uri : "";
  g_free(uri);
  return result;
}

// Delivers a drop of `uris` to the main window the way GTK does once the drop's
// data has arrived: a drag context offering text/uri-list, and the selection
// data in that format.
void Drop(const Lines& uris) {
  GtkWidget* window = MainWindow();
  GdkAtom uri_list = gdk_atom_intern_static_string("text/uri-list");
  GdkDragContext* context = gdk_drag_context_new();
  context->targets = g_list_append(nullptr, GDK_ATOM_TO_POINTER(uri_list));
  context->actions = GDK_ACTION_COPY;
  // The window takes this drop: text/uri-list is among the targets it accepts.
  ASSERT_EQ(gtk_drag_dest_find_target(window, context, nullptr), uri_list);
  std::string text;
  for (const std::string& uri : uris) text += uri + "\r\n";
  GtkSelectionData data = {};
  data.selection = gdk_atom_intern_static_string("XdndSelection");
  data.target = uri_list;
  data.type = uri_list;
  data.format = 8;
  data.data = reinterpret_cast<guchar*>(&text[0]);
  data.length = static_cast<gint>(text.size());
  data.display = gtk_widget_get_display(window);
  g_signal_emit_by_name(window, "drag-data-received", context, 100, 100, &data, 0u,
                        static_cast<guint>(GDK_CURRENT_TIME));
  g_object_unref(context);  // frees the target list too
}

Lines TabLabels() {
  Lines labels;
  for (int i = 0; i < TabCount(); ++i) labels.push_back(TabLabel(i));
  return labels;
}

// The label's text as the tab shows it.
const char* ShownTabLabel(int index) {
  GtkNotebook* panel = GTK_NOTEBOOK(WidgetHandle(kMainPanel));
  return gtk_notebook_get_tab_label_text(panel, gtk_notebook_get_nth_page(panel, index));
}

// The view of the last tab.
int LastHexView() { return TabView(TabCount() - 1); }

class DropTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    BuildWindowOnly();
    ClearEventQueue();
  }
  void DropAndDispatch(const Lines& uris) {
    Drop(uris);
    PumpAndDispatch();
  }
};

TEST_F(DropTest, EachDroppedFileGetsItsTabAndTheLastBecomesTheSource) {
  WriteFile("one.hex", ":0100000001FE\n");
  WriteFile("two.hex", ":0100000002FD\r\n:00000001FF\r\n");
  DropAndDispatch({UriOf(dir_ + "/one.hex"), UriOf(dir_ + "/two.hex")});
  EXPECT_EQ(TabLabels(), (Lines{"Burning", "Settings", "Info", "one.hex", "two.hex"}));
  EXPECT_EQ(ViewText(LastHexView()), ":0100000002FD\n:00000001FF");
  EXPECT_EQ(ViewText(TabView(TabCount() - 2)), ":0100000001FE");
  EXPECT_EQ(GetText(kSourceFileEntry), dir_ + "/two.hex");
  EXPECT_EQ(state_.settings.last_source, dir_ + "/two.hex");
  EXPECT_EQ(GetState(kMainPanel),
            kBurningTab);  // like "Load HEX-File": no switch
  // Each is checked as it opens.
  EXPECT_EQ(ClosedConsoleLines(),
            (Lines{"one.hex: no end record (:00000001FF) at the end",
                   "one.hex fills 0x0000 (1 data byte)", "two.hex fills 0x0000 (1 data byte)"}));
  // Dropped again, a file replaces its own tab.
  DropAndDispatch({UriOf(dir_ + "/one.hex")});
  EXPECT_EQ(TabLabels(), (Lines{"Burning", "Settings", "Info", "two.hex", "one.hex"}));
  EXPECT_EQ(GetText(kSourceFileEntry), dir_ + "/one.hex");
}

// A dropped file of any name, in a folder of any name, opens in its tab, labelled with its name
// (in its display form), and becomes the source file with its bytes.
TEST_F(DropTest, AFileOfAnyNameIsLoaded) {
  for (const test_support::NamedFile& named : test_support::NamesInScripts()) {
    SCOPED_TRACE(named.what);
    const std::string path = dir_ + named.name;
    g_autofree gchar* folder = g_path_get_dirname(path.c_str());
    ASSERT_EQ(g_mkdir_with_parents(folder, 0755), 0);
    WriteFile(named.name.substr(1), ":00000001FF\n");
    DropAndDispatch({UriOf(path)});
    g_autofree gchar* base = g_path_get_basename(path.c_str());
    EXPECT_EQ(TabLabels().back(), base);
    EXPECT_STREQ(ShownTabLabel(TabCount() - 1), DisplayForm(base).c_str());
    EXPECT_EQ(ViewText(LastHexView()), ":00000001FF");
    EXPECT_EQ(GetText(kSourceFileEntry), DisplayForm(path));
    EXPECT_EQ(state_.settings.last_source, path);
    // The file's check names it in the console.
    EXPECT_EQ(ClosedConsoleLines().back(),
              std::string(base) + " fills no addresses (0 data bytes)");
  }
}

TEST_F(DropTest, WhatIsNotAReadableLocalFileGetsOneConsoleLine) {
  WriteFile("good.hex", ":00000001FF\n");
  mkdir((dir_ + "/folder").c_str(), 0755);
  SetText(kSourceFileEntry, "/before.hex");
  state_.settings.last_source = "/before.hex";
  DropAndDispatch(
      {"http://example.org/remote.hex", UriOf(dir_ + "/folder"), UriOf(dir_ + "/gone.hex")});
  EXPECT_EQ(ClosedConsoleLines(), (Lines{"Not loaded, not a file on this computer: "
                                         "http://example.org/remote.hex",
                                         "Not loaded, a folder: " + dir_ + "/folder",
                                         "Not loaded, no such file: " + dir_ + "/gone.hex"}));
  EXPECT_EQ(TabCount(), 3);
  EXPECT_EQ(GetText(kSourceFileEntry), "/before.hex");
  EXPECT_EQ(state_.settings.last_source, "/before.hex");
  // A good file among bad ones is still loaded and becomes the source.
  DropAndDispatch({UriOf(dir_ + "/good.hex"), UriOf(dir_ + "/gone.hex")});
  EXPECT_EQ(TabLabels(), (Lines{"Burning", "Settings", "Info", "good.hex"}));
  EXPECT_EQ(GetText(kSourceFileEntry), dir_ + "/good.hex");
}

TEST_F(DropTest, ADropDuringAToolRunIsLost) {
  WriteFile("late.hex", ":00000001FF\n");
  // The tool waits until the drop has been delivered, so the drop falls into
  // the run.
  WriteScript("vorlax", "echo running\nwhile [ ! -e '" + dir_ +
                            "/dropped' ]; do sleep 0.02; done\n"
                            "echo done\n");
  state_.tool_directory = dir_;
  struct During {
    std::string uri;
    std::string marker;
    bool delivered = false;
  } during{UriOf(dir_ + "/late.hex"), dir_ + "/dropped"};
  g_timeout_add(
      20,
      [](gpointer data) -> gboolean {
        During* d = static_cast<During*>(data);
        Drop({d->uri});
        d->delivered = true;
        FILE* marker = fopen(d->marker.c_str(), "w");
        if (marker) fclose(marker);
        return FALSE;
      },
      &during);
  SetText(kSocketCombo, "18 Pin");
  ClearEventQueue();
  gtk_button_clicked(GTK_BUTTON(WidgetHandle(kEraseButton)));
  PumpAndDispatch();
  ASSERT_TRUE(during.delivered);
  Lines console = ClosedConsoleLines();
  EXPECT_NE(std::find(console.begin(), console.end(), "done"), console.end());
  EXPECT_EQ(TabCount(), 3);
  EXPECT_EQ(GetText(kSourceFileEntry), "");
  // After the run a drop is taken again.
  DropAndDispatch({UriOf(dir_ + "/late.hex")});
  EXPECT_EQ(TabLabels(), (Lines{"Burning", "Settings", "Info", "late.hex"}));
}

// The drag source's data: the URI it was connected with.
void OfferUri(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer uri) {
  gchar* uris[] = {const_cast<gchar*>(static_cast<std::string*>(uri)->c_str()), nullptr};
  gtk_selection_data_set_uris(data, uris);
}

void KeepContext(GtkWidget*, GdkDragContext* context, gpointer started) {
  *static_cast<GdkDragContext**>(started) = GDK_DRAG_CONTEXT(g_object_ref(context));
}

// Runs xdotool with `args` to its end; it only injects input, so nothing needs to be pumped.
bool Xdotool(const std::string& args) {
  std::string command = "xdotool " + args;
  gint status = -1;
  return g_spawn_command_line_sync(command.c_str(), nullptr, nullptr, &status, nullptr) &&
         status == 0;
}

// Calls `pump` until `done` holds, or a generous deadline has passed; says whether it holds.
template <typename Done, typename Pump>
bool PumpUntil(Done done, Pump pump) {
  const gint64 deadline = g_get_monotonic_time() + 60 * G_USEC_PER_SEC;
  while (!done() && g_get_monotonic_time() < deadline) {
    pump();
    g_usleep(2000);
  }
  return done();
}

// A drop made with the pointer, through X's drag-and-drop protocol: a source window of this
// process offers the file as text/uri-list, and xdotool drags it onto the main window. Each
// step waits for the toolkit to have taken the previous one.
TEST_F(DropTest, AFileDraggedWithThePointerIsLoaded) {
  VORLAX_NEEDS_OWN_X_SERVER();
  gchar* xdotool = g_find_program_in_path("xdotool");
  g_free(xdotool);
  if (!xdotool) GTEST_SKIP() << "xdotool is not installed";
  WriteFile("dragged.hex", ":00000001FF\n");
  std::string uri = UriOf(dir_ + "/dragged.hex");
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* box = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(window), box);
  gtk_widget_set_size_request(box, 100, 100);
  // Away from where the windows of the GUI tests running beside this one open (100, 100), so
  // that the drop cannot land on another test's window.
  gtk_window_move(GTK_WINDOW(window), 1150, 50);
  gtk_window_move(GTK_WINDOW(MainWindow()), 680, 480);
  GtkTargetEntry uri_list = {const_cast<gchar*>("text/uri-list"), 0, 0};
  gtk_drag_source_set(box, GDK_BUTTON1_MASK, &uri_list, 1, GDK_ACTION_COPY);
  g_signal_connect(box, "drag-data-get", G_CALLBACK(OfferUri), &uri);
  GdkDragContext* drag = nullptr;
  g_signal_connect(box, "drag-begin", G_CALLBACK(KeepContext), &drag);
  gtk_widget_show_all(window);
  auto toolkit = [this] { ProcessToolkitWork(); };
  int main_x = 0, main_y = 0, source_x = 0, source_y = 0;
  ASSERT_TRUE(PumpUntil(
      [&] {
        gdk_window_get_origin(gtk_widget_get_window(MainWindow()), &main_x, &main_y);
        return main_x >= 680 && main_y >= 480 && gtk_widget_get_window(box) &&
               gdk_window_is_viewable(gtk_widget_get_window(box));
      },
      toolkit));
  gdk_window_get_origin(gtk_widget_get_window(box), &source_x, &source_y);
  // The button is let go whatever happens, so that no later test finds it held.
  struct ReleaseButton {
    ~ReleaseButton() { Xdotool("mouseup 1"); }
  } release_button;
  GdkWindow* target = gtk_widget_get_window(MainWindow());

  // Press on the source and move past the drag threshold: the drag begins.
  ASSERT_TRUE(Xdotool("mousemove " + std::to_string(source_x + 50) + " " +
                      std::to_string(source_y + 50) + " mousedown 1 mousemove_relative 20 20"));
  ASSERT_TRUE(PumpUntil([&] { return drag != nullptr; }, toolkit));
  // Over the main window (the console picture, which is no drop target of its own): the
  // window accepts the offer.
  GtkWidget* console = WidgetHandle(kConsoleImage);
  GtkAllocation area;
  gtk_widget_get_allocation(console, &area);
  int console_x = 0, console_y = 0;  // the origin of the window the image draws in
  gdk_window_get_origin(gtk_widget_get_window(console), &console_x, &console_y);
  const std::string to = std::to_string(console_x + area.x + area.width / 2) + " " +
                         std::to_string(console_y + area.y + area.height / 2);
  ASSERT_TRUE(Xdotool("mousemove " + to + " mousemove_relative 4 4"));
  EXPECT_TRUE(PumpUntil(
      [&] {
        return drag->dest_window && gdk_window_get_toplevel(drag->dest_window) == target &&
               drag->action == GDK_ACTION_COPY;
      },
      toolkit));
  // Release: the file is dropped and loaded.
  ASSERT_TRUE(Xdotool("mouseup 1"));
  ProcessToolkitWork();
  EXPECT_TRUE(PumpUntil([] { return TabCount() == 4; }, [this] { PumpAndDispatch(); }));
  g_object_unref(drag);
  gtk_widget_destroy(window);
  EXPECT_EQ(TabLabels(), (Lines{"Burning", "Settings", "Info", "dragged.hex"}));
  EXPECT_EQ(GetText(kSourceFileEntry), dir_ + "/dragged.hex");
}

}  // namespace
}  // namespace vorlax::gui::testing
