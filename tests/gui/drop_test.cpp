// Files dropped onto the main window (a text/uri-list drop, synthesised as GTK
// delivers it): loaded like "Load HEX-File", refused with a console line, or
// lost during a tool run.
#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/main_window.h"
#include "app/widget_ids.h"
#include "app/widgets.h"
#include "gui_fixture.h"
#include "tool/tool_runner.h"
#include "views/hex_view.h"

namespace vorlax::testing {
namespace {

using Lines = std::vector<std::string>;

std::string UriOf(const std::string &path) {
  gchar *uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  std::string result = uri ? uri : "";
  g_free(uri);
  return result;
}

// Delivers a drop of `uris` to the main window the way GTK does once the drop's
// data has arrived: a drag context offering text/uri-list, and the selection
// data in that format.
void Drop(const Lines &uris) {
  GtkWidget *window = MainWindow();
  GdkAtom uri_list = gdk_atom_intern_static_string("text/uri-list");
  GdkDragContext *context = gdk_drag_context_new();
  context->targets = g_list_append(nullptr, GDK_ATOM_TO_POINTER(uri_list));
  context->actions = GDK_ACTION_COPY;
  // The window takes this drop: text/uri-list is among the targets it accepts.
  ASSERT_EQ(gtk_drag_dest_find_target(window, context, nullptr), uri_list);
  std::string text;
  for (const std::string &uri : uris) text += uri + "\r\n";
  GtkSelectionData data = {};
  data.selection = gdk_atom_intern_static_string("XdndSelection");
  data.target = uri_list;
  data.type = uri_list;
  data.format = 8;
  data.data = reinterpret_cast<guchar *>(&text[0]);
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

int LastHexView() { return kInfoEditor + App().hex_view_counter; }

class DropTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    BuildWindowOnly();
    ClearEventQueue();
  }
  void DropAndDispatch(const Lines &uris) {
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
  EXPECT_EQ(ViewText(LastHexView() - 1), ":0100000001FE");
  EXPECT_EQ(GetText(kSourceFileEntry), dir_ + "/two.hex");
  EXPECT_EQ(RememberedSourcePath(), dir_ + "/two.hex");
  EXPECT_EQ(GetState(kMainPanel),
            kBurningTab);  // like "Load HEX-File": no switch
  EXPECT_EQ(ClosedConsoleLines(), Lines{});
  // Dropped again, a file replaces its own tab.
  DropAndDispatch({UriOf(dir_ + "/one.hex")});
  EXPECT_EQ(TabLabels(), (Lines{"Burning", "Settings", "Info", "two.hex", "one.hex"}));
  EXPECT_EQ(GetText(kSourceFileEntry), dir_ + "/one.hex");
}

TEST_F(DropTest, WhatIsNotAReadableLocalFileGetsOneConsoleLine) {
  WriteFile("good.hex", ":00000001FF\n");
  mkdir((dir_ + "/folder").c_str(), 0755);
  SetText(kSourceFileEntry, "/before.hex");
  RememberedSourcePath() = "/before.hex";
  DropAndDispatch(
      {"http://example.org/remote.hex", UriOf(dir_ + "/folder"), UriOf(dir_ + "/gone.hex")});
  EXPECT_EQ(ClosedConsoleLines(), (Lines{"Not loaded, not a file on this computer: "
                                         "http://example.org/remote.hex",
                                         "Not loaded, a folder: " + dir_ + "/folder",
                                         "Not loaded, no such file: " + dir_ + "/gone.hex"}));
  EXPECT_EQ(TabCount(), 3);
  EXPECT_EQ(GetText(kSourceFileEntry), "/before.hex");
  EXPECT_EQ(RememberedSourcePath(), "/before.hex");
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
  ToolDirectory() = dir_;
  struct During {
    std::string uri;
    std::string marker;
    bool delivered = false;
  } during{UriOf(dir_ + "/late.hex"), dir_ + "/dropped"};
  g_timeout_add(
      20,
      [](gpointer data) -> gboolean {
        During *d = static_cast<During *>(data);
        Drop({d->uri});
        d->delivered = true;
        FILE *marker = fopen(d->marker.c_str(), "w");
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

}  // namespace
}  // namespace vorlax::testing
