// SPDX-License-Identifier: GPL-2.0-or-later
// The widget table: every widget of the main window by number, and the operations of each
// widget kind. Texts are UTF-8 (a file name given whose bytes are none is shown in its display
// form). Operations on a number without a widget do nothing and yield 0 or "".
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "base/line_span.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GdkPixbuf GdkPixbuf;

namespace vorlax::gui {

enum class WidgetKind {
  kTabContainer,
  kFrame,
  kTextEntry,
  kButton,
  kComboBox,
  kCheckBox,
  kStaticText,
  kImage,
  kScrollBar,
  kTextView,
};

// Registers a created widget under its number and connects the signals that queue events.
// For a text view, `widget` is the text view and `outer` its scrolled window.
void RegisterWidget(int number, WidgetKind kind, GtkWidget* widget, GtkWidget* outer = nullptr);
GtkWidget* WidgetHandle(int number);  // the widget itself; null when none
void ForgetAllWidgets();

// Text: entry contents, selected combo item, label of buttons, check boxes, frames, static text.
std::string GetText(int number);
// Entry: sets the contents without raising an event. Combo: selects the first item exactly
// equal, none when no item is. Buttons, check boxes, frames, static text: the label.
void SetText(int number, const std::string& text);

// State: combo index (-1 none), check box 1/0, scroll bar value, tab container current tab.
int GetState(int number);
void SetState(int number, int state);

// Combo box items.
// Gives every row of the combo box the height of one text line and no width of its own, so
// that it sizes itself without laying out each row's text (for long lists).
void UseOneLineRows(int number);
void AddItem(int number, const std::string& text);
// All items replaced at once: one change event when an item was selected, none otherwise, and
// no toolkit work per row.
void ReplaceItems(int number, const std::vector<std::string>& texts);

// Tabs of the main panel.
int TabCount();
std::string TabLabel(int index);
// Returns the new tab's index. With `mnemonic`, "_" marks the letter that Alt switches to it
// by (a file name's "_" is its own, so HEX tabs have none).
int AppendTab(const std::string& label, bool mnemonic = false);
void RemoveTab(int index);
GtkWidget* TabPage(int index);
// The file a tab shows and the number of its view (a HEX tab); "" and -1 for the others.
void SetTabFile(int index, const std::string& path, int view);
std::string TabFile(int index);
int TabView(int index);

// Read-only text views: append lines (a line break goes before a line only when the view
// holds text).
void AppendViewLines(int number, const std::vector<std::string>& lines);
void AppendViewLine(int number, const std::string& line);
// Appends the lines of a text file, read up to `limit` bytes; a missing file adds nothing, one
// that cannot be read adds a line saying so and why.
void AppendFileLines(int number, const std::string& path, size_t limit);
// A file of more than a quarter megabyte is put into the view a piece at a time from the main
// loop, so that the window stays usable meanwhile (text appended meanwhile comes after the
// whole file). Until the last piece is in, the text view holds what is still to come as its
// object data of this name.
inline constexpr char kViewFillDataKey[] = "vorlax-view-fill";
// Marks lines of a view (on a light red), replacing its marks; lines still to come in a fill
// are marked as they come. The marks are the text buffer's tag of this name.
void MarkViewLines(int number, const std::vector<LineSpan>& lines);
inline constexpr char kMarkedLineTag[] = "vorlax-marked-line";
// Reads the file into the view again in place of what it showed (a fill still going on ends);
// the view scrolls back to where it stood, as far as the new text reaches.
void ReloadViewFile(int number, const std::string& path, size_t limit);

// Creates a read-only text view with the display font on a tab page, at x, y with w × h.
void CreateTextView(int number, int tab_index, int x, int y, int width, int height);

// Vertical scroll bar: the maximum of its range (minimum 0, page length 1).
void SetScrollMaximum(int number, int maximum);

// Image: shows the picture (the image keeps its own reference).
void SetImagePicture(int number, GdkPixbuf* picture);

}  // namespace vorlax::gui
