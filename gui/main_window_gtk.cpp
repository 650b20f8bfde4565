// SPDX-License-Identifier: GPL-2.0-or-later
// Construction of the main window from the widget table.
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <memory>
#include <vector>

#include "base/messages.h"
#include "base/text.h"
#include "base/widget_ids.h"
#include "gui/accessibility.h"
#include "gui/combo_list.h"
#include "gui/console_accessible.h"
#include "gui/console_menu.h"
#include "gui/console_view.h"
#include "gui/display_font.h"
#include "gui/events.h"
#include "gui/main_window.h"
#include "gui/object_unref.h"
#include "gui/shutdown.h"
#include "gui/widgets.h"
#include "gui/window_icon_png.h"
#include "models/line_reader.h"
#include "tool/action_table.h"

namespace vorlax::gui {

const char* const kVersionText = VORLAX_VERSION;

namespace {

GtkWidget* g_window = nullptr;

// The labels of the fixed tabs, by tab index ("_" before the letter that Alt presses).
const char* const kFixedTabLabels[] = {"_Burning", "_Settings", "_Info"};
// The items of the socket list, given to it as soon as it is made.
const char* const kSocketItems[] = {"8 Pin", "14 Pin", "18 Pin", "28 Pin", "40 Pin", "ICSP"};

// Every widget of the three fixed tabs, in the order of creation. In the labels of buttons and
// check boxes "_" marks the letter that Alt presses (unique on its tab and against the tabs' own
// letters B, S and I); it is no part of the text.
const WidgetSpec kBurningWidgets[] = {
    {kSourceFrame, WidgetKind::kFrame, kBurningTab, 10, 10, 550, 60, "Soure - HEX - File:"},
    {kSourceFileEntry, WidgetKind::kTextEntry, kBurningTab, 20, 30, 390, 30, ""},
    {kLoadHexButton, WidgetKind::kButton, kBurningTab, 420, 30, 130, 30, "_Load HEX-File"},
    {kPicTypeFrame, WidgetKind::kFrame, kBurningTab, 10, 80, 550, 100, "PIC-Typ:"},
    {kTypeCombo, WidgetKind::kComboBox, kBurningTab, 20, 100, 160, 30, ""},
    {kFamilyCombo, WidgetKind::kComboBox, kBurningTab, 190, 100, 130, 30, ""},
    {kSocketCombo, WidgetKind::kComboBox, kBurningTab, 330, 100, 80, 30, ""},
    {kAutodetectButton, WidgetKind::kButton, kBurningTab, 450, 100, 100, 30, "_Autodetect"},
    {kForceTypeCheck, WidgetKind::kCheckBox, kBurningTab, 30, 140, 240, 30,
     "_Force PIC-Type from above..."},
    {kSelectHintText, WidgetKind::kStaticText, kBurningTab, 270, 140, 280, 30,
     "Please select family and socket!"},
};
const WidgetSpec kActionsFrameRow[] = {
    {kActionsFrame, WidgetKind::kFrame, kBurningTab, 10, kActionsFrameTop, 550, kActionsFrameHeight,
     "PIC - Actions"},
};
const WidgetSpec kConsoleWidgets[] = {
    {kConsoleImage, WidgetKind::kImage, kBurningTab, 10, kConsoleTop, 530, kConsoleHeight, ""},
    {kConsoleScrollbar, WidgetKind::kScrollBar, kBurningTab, 540, kConsoleTop, 15, kConsoleHeight,
     ""},
};
const WidgetSpec kSettingsWidgets[] = {
    {kToolPathFrame, WidgetKind::kFrame, kSettingsTab, 10, 10, 550, 60, "Path to vorlax"},
    {kToolPathEntry, WidgetKind::kTextEntry, kSettingsTab, 20, 30, 400, 30, ""},
    {kSelectPathButton, WidgetKind::kButton, kSettingsTab, 430, 30, 120, 30, "Se_lect"},
    {kSyncDbButton, WidgetKind::kButton, kSettingsTab, 10, 90, 250, 30, "Sync _GUI-DB with vorlax"},
    {kCalibrateButton, WidgetKind::kButton, kSettingsTab, 280, 130, 250, 30, "_Calibrate Brenner8"},
    {kFirmwareButton, WidgetKind::kButton, kSettingsTab, 280, 90, 250, 30,
     "_Update Brenner8 Firmware"},
    {kShowAfterReadCheck, WidgetKind::kCheckBox, kSettingsTab, 10, 170, 500, 25,
     "_Display HEX file after reading"},
    {kOwnerLabel, WidgetKind::kStaticText, kSettingsTab, 10, 200, 360, 30,
     "Owner and group for the downloaded HEX files:"},
    {kOwnerEntry, WidgetKind::kTextEntry, kSettingsTab, 380, 200, 150, 30, ""},
};
// Filled from the info file.
const WidgetSpec kInfoWidgets[] = {
    {kInfoEditor, WidgetKind::kTextView, kInfoTab, 10, 10, 550, 450, ""},
};

template <size_t N>
void AppendRows(std::vector<WidgetSpec>& rows, const WidgetSpec (&specs)[N]) {
  rows.insert(rows.end(), specs, specs + N);
}

GtkWidget* MakeWidget(const WidgetSpec& row) {
  std::string text = row.text;
  switch (row.kind) {
    case WidgetKind::kFrame: {
      GtkWidget* frame = gtk_frame_new(text.c_str());
      gtk_frame_set_shadow_type(GTK_FRAME(frame), GTK_SHADOW_ETCHED_IN);
      return frame;
    }
    case WidgetKind::kTextEntry: {
      GtkWidget* entry = gtk_entry_new();
      // Pasted text keeps only its first line: an entry's text is one settings line.
      g_object_set(entry, "truncate-multiline", TRUE, nullptr);
      return entry;
    }
    case WidgetKind::kButton:  // Alt and the letter after "_" press it
      return gtk_button_new_with_mnemonic(text.c_str());
    case WidgetKind::kComboBox:
      return NewFixedSizeTextCombo();
    case WidgetKind::kCheckBox:
      return gtk_check_button_new_with_mnemonic(text.c_str());
    case WidgetKind::kStaticText: {
      GtkWidget* label = gtk_label_new(text.c_str());
      gtk_misc_set_alignment(GTK_MISC(label), 0.0f, 0.5f);
      return label;
    }
    case WidgetKind::kImage:  // the console's picture, which readers get as text
      return NewConsoleImage();
    case WidgetKind::kScrollBar: {
      GtkObject* adjustment = gtk_adjustment_new(0, 0, 0, 1, 12, 1);
      return gtk_vscrollbar_new(GTK_ADJUSTMENT(adjustment));
    }
    default:
      return nullptr;
  }
}

void CreateWidget(const WidgetSpec& row) {
  GtkWidget* page = TabPage(row.tab);
  GtkWidget* widget = MakeWidget(row);
  if (!page || !widget) return;
  gtk_widget_set_size_request(widget, row.width, row.height);
  // The console picture takes the wheel and the right button through a box around it.
  GtkWidget* outer = row.kind == WidgetKind::kImage
                         ? NewConsolePointerArea(widget, row.number, kConsoleScrollbar)
                         : widget;
  gtk_widget_set_size_request(outer, row.width, row.height);
  gtk_fixed_put(GTK_FIXED(page), outer, row.x, row.y);
  gtk_widget_show_all(outer);
  // The three lists pop up alike, as a list; the long ones with rows sized without their text.
  if (row.kind == WidgetKind::kComboBox) gtk_widget_set_name(widget, "vorlax-combo");
  RegisterWidget(row.number, row.kind, widget, outer);
  if (row.number == kTypeCombo || row.number == kFamilyCombo) UseOneLineRows(row.number);
}

// The button of the action table's row `index`, at its place in the "PIC - Actions" frame.
WidgetSpec ActionButtonSpec(size_t index) {
  const int block = static_cast<int>(index / kActionBlock);
  const int in_block = static_cast<int>(index % kActionBlock);
  const int column = in_block / 2;
  const int row = 2 * block + in_block % 2;
  const int x = 20 + 135 * column;
  const int y = kActionsFrameTop + 20 + 30 * row;
  const ActionRow& action = kActionTable[index];
  return {action.button, WidgetKind::kButton, kBurningTab, x, y, 120, 25, action.label};
}

gboolean OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer) {
  AppEvent event;
  event.kind = kEventClose;
  QueueEvent(event);
  return TRUE;  // the window stays until shutdown
}

// Destroyed by anything but DestroyMainWindow (another X client, for one): the program cannot go
// on without it, and ends in order.
void OnWindowDestroyed(GtkWidget* window, gpointer) {
  if (window != g_window) return;
  g_window = nullptr;
  SetMessageConsole(nullptr);
  MainWindowLost();
}

gboolean OnEscape(GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer) {
  AppEvent event;
  event.kind = kEventShortcut;
  event.object = 0;
  QueueEvent(event);
  return TRUE;
}

// Files dropped from a file manager arrive as a text/uri-list; they are queued like every
// other event, so a drop taken while the tool runs is lost with the rest.
void OnDragDataReceived(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* data, guint,
                        guint, gpointer) {
  gchar** uris = gtk_selection_data_get_uris(data);
  if (!uris) return;
  AppEvent event;
  event.kind = kEventDrop;
  for (gchar** uri = uris; *uri; ++uri) event.uris.push_back(*uri);
  g_strfreev(uris);
  if (!event.uris.empty()) QueueEvent(event);
}

void OnRealize(GtkWidget* window, gpointer) {
  GdkWindow* gdk_window = gtk_widget_get_window(window);
  gdk_window_set_decorations(gdk_window,
                             static_cast<GdkWMDecoration>(GDK_DECOR_BORDER | GDK_DECOR_TITLE));
  gdk_window_set_functions(gdk_window, static_cast<GdkWMFunction>(GDK_FUNC_MOVE | GDK_FUNC_CLOSE));
}

// The type list can hold thousands of devices, the family list thousands of families. As a
// drop-down menu every item would be a widget of its own, built anew at each fill (and the menu
// build is quadratic in the items); shown as a list, the rows cost next to nothing. The socket
// list pops up the same way, so that the three lists look alike.
void UseListPopupForCombos() {
  static bool parsed = false;
  if (parsed) return;
  parsed = true;
  gtk_rc_parse_string(
      "style \"vorlax-combo\" { GtkComboBox::appears-as-list = 1 }\n"
      "widget \"*.vorlax-combo\" style \"vorlax-combo\"\n");
}

// The Info text is laid out once its tab is first shown: a text view lays out every line of
// its text even on a tab that is not shown, which was a large part of start-up's own work.
// The tab's page is switched to before it is drawn, so the text is there when the page is.
void ShowInfoTextOnFirstVisit(GtkNotebook* panel, gpointer, guint page_num, gpointer info) {
  if (gtk_notebook_get_nth_page(panel, static_cast<gint>(page_num)) != TabPage(kInfoTab)) return;
  gtk_widget_show(GTK_WIDGET(info));
  g_signal_handlers_disconnect_by_func(panel, reinterpret_cast<gpointer>(ShowInfoTextOnFirstVisit),
                                       info);
}

// The program's icon (the same picture as the installed theme icon), decoded from the PNG built
// into the program: a look-up by name would load the icon theme first.
void SetWindowIcon(GtkWindow* window) {
  ObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
  if (!loader) return;
  bool written =
      gdk_pixbuf_loader_write(loader.get(), kWindowIconPng, sizeof kWindowIconPng, nullptr);
  if (!gdk_pixbuf_loader_close(loader.get(), nullptr) || !written) return;
  if (GdkPixbuf* icon = gdk_pixbuf_loader_get_pixbuf(loader.get()))
    gtk_window_set_icon(window, icon);
}

// The top-level window, of a fixed size at the stored position; files dropped onto it become
// drop events. Shown at once, so that the widgets appear as they are created.
GtkWidget* OpenTopLevelWindow(const WindowSetup& setup) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (!window) return nullptr;
  std::string title = std::string("vorlaxGUI Vers.") + kVersionText;
  gtk_window_set_title(GTK_WINDOW(window), DisplayForm(title).c_str());
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_NONE);
  gtk_window_move(GTK_WINDOW(window), setup.x, setup.y);
  gtk_widget_set_size_request(window, kWindowWidth, kWindowHeight);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  SetWindowIcon(GTK_WINDOW(window));
  g_signal_connect(window, "delete-event", G_CALLBACK(OnDeleteEvent), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(OnWindowDestroyed), nullptr);
  g_signal_connect(window, "realize", G_CALLBACK(OnRealize), nullptr);
  GtkTargetEntry uri_list = {const_cast<gchar*>("text/uri-list"), 0, 0};
  gtk_drag_dest_set(window, GTK_DEST_DEFAULT_ALL, &uri_list, 1, GDK_ACTION_COPY);
  g_signal_connect(window, "drag-data-received", G_CALLBACK(OnDragDataReceived), nullptr);
  gtk_container_add(GTK_CONTAINER(window), gtk_fixed_new());
  gtk_widget_show(window);
  return window;
}

GtkWidget* AddMainPanel(GtkWidget* window) {
  GtkWidget* panel = gtk_notebook_new();
  gtk_notebook_set_scrollable(GTK_NOTEBOOK(panel), TRUE);
  gtk_widget_set_size_request(panel, kWindowWidth, kWindowHeight);
  gtk_fixed_put(GTK_FIXED(gtk_bin_get_child(GTK_BIN(window))), panel, 0, 0);
  RegisterWidget(kMainPanel, WidgetKind::kTabContainer, panel);
  return panel;
}

// The tabs and their widgets from the widget table, in its order; a tab is added when its
// first row comes.
void AddFixedTabs(const WindowSetup& setup) {
  int tabs = 0;
  for (const WidgetSpec& row : WidgetRows()) {
    while (tabs <= row.tab) AppendTab(kFixedTabLabels[tabs++], true);
    if (row.kind == WidgetKind::kTextView) {  // the Info tab's view, filled from the info file
      CreateTextView(row.number, row.tab, row.x, row.y, row.width, row.height);
      AppendFileLines(row.number, setup.info_file, kInfoReadLimit);
      continue;
    }
    CreateWidget(row);
    if (row.number == kSocketCombo)
      for (const char* item : kSocketItems) AddItem(kSocketCombo, item);
  }
}

// Escape belongs to the whole window, whichever widget has the focus.
void BindEscape(GtkWidget* window) {
  GtkAccelGroup* accelerators = gtk_accel_group_new();
  gtk_accel_group_connect(accelerators, GDK_Escape, static_cast<GdkModifierType>(0),
                          static_cast<GtkAccelFlags>(0),
                          g_cclosure_new(G_CALLBACK(OnEscape), nullptr, nullptr));
  gtk_window_add_accel_group(GTK_WINDOW(window), accelerators);
  g_object_unref(accelerators);
}

}  // namespace

bool BuildMainWindow(const WindowSetup& setup) {
  UseListPopupForCombos();
  GtkWidget* window = OpenTopLevelWindow(setup);
  if (!window) return false;
  g_window = window;
  GtkWidget* panel = AddMainPanel(window);
  AddFixedTabs(setup);
  NameWindowControls();
  BindEscape(window);

  gtk_widget_show_all(window);
  gtk_notebook_set_current_page(GTK_NOTEBOOK(panel), kBurningTab);
  // The program's messages are seen in the window while there is one, not only on standard
  // error (nobody reads that when the program was started from a menu).
  SetMessageConsole([](std::string_view line) { AppendLine(OutsideTextToUtf8(line)); });
  // The text view itself is hidden, not its scrolled window: allocated, that shows no scroll
  // bars around a hidden view (unallocated, it would offer both to screen readers).
  if (GtkWidget* info = WidgetHandle(kInfoEditor)) {
    gtk_widget_hide(info);
    g_signal_connect(panel, "switch-page", G_CALLBACK(ShowInfoTextOnFirstVisit), info);
  }
  return true;
}

std::vector<WidgetSpec> WidgetRows() {
  std::vector<WidgetSpec> rows;
  AppendRows(rows, kBurningWidgets);
  AppendRows(rows, kActionsFrameRow);
  for (size_t index = 0; index < kActionCount; ++index) rows.push_back(ActionButtonSpec(index));
  AppendRows(rows, kConsoleWidgets);
  AppendRows(rows, kSettingsWidgets);
  AppendRows(rows, kInfoWidgets);
  return rows;
}

GtkWidget* MainWindow() { return g_window; }

void ShowBusyPointer(bool busy) {
  GdkWindow* window = g_window ? gtk_widget_get_window(g_window) : nullptr;
  if (!window) return;
  GdkCursor* cursor =
      busy ? gdk_cursor_new_for_display(gdk_window_get_display(window), GDK_WATCH) : nullptr;
  gdk_window_set_cursor(window, cursor);
  if (cursor) gdk_cursor_unref(cursor);  // the window keeps its own reference
  // The reading loop may wait for the tool a while before it next pumps.
  gdk_flush();
}

void MainWindowPosition(int& x, int& y) {
  x = 0;
  y = 0;
  if (g_window) gtk_window_get_position(GTK_WINDOW(g_window), &x, &y);
}

void DestroyMainWindow() {
  GtkWidget* window = g_window;
  g_window = nullptr;  // our own end, not a lost window
  SetMessageConsole(nullptr);
  if (window) gtk_widget_destroy(window);
  ForgetAllWidgets();
}

}  // namespace vorlax::gui
