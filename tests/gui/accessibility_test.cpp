// SPDX-License-Identifier: GPL-2.0-or-later
// What accessibility clients get from the real window, in the process: the names of the controls
// that show no label, the label relations, the HEX views named after their files, and the
// console's accessible: a read-only text of the whole log that announces what is appended.
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "base/widget_ids.h"
#include "base/window.h"
#include "gui/console_view.h"
#include "gui/main_window.h"
#include "gui/widgets.h"
#include "gui/window.h"
#include "gui_fixture.h"
#include "models/console_text.h"
#include "support/widget_readers.h"

namespace vorlax::gui::testing {
namespace {

AtkObject* Accessible(int number) { return gtk_widget_get_accessible(WidgetHandle(number)); }

std::string NameOf(int number) {
  const gchar* name = atk_object_get_name(Accessible(number));
  return name ? name : "";
}

std::string ConsoleReadText() {
  AtkText* text = ATK_TEXT(Accessible(kConsoleImage));
  gchar* all = atk_text_get_text(text, 0, -1);
  std::string result = all ? all : "";
  g_free(all);
  return result;
}

// The log's lines joined by line breaks, as readers are to get them.
std::string LogText() {
  std::string text;
  for (size_t i = 0; i < Console().LineCount(); ++i) {
    if (i > 0) text += '\n';
    text += std::string(Console().Line(i));
  }
  return text;
}

bool HasRelation(int from, AtkRelationType type, int to) {
  AtkRelationSet* relations = atk_object_ref_relation_set(Accessible(from));
  AtkRelation* relation = atk_relation_set_get_relation_by_type(relations, type);
  bool found = false;
  if (relation) {
    GPtrArray* targets = atk_relation_get_target(relation);
    for (guint i = 0; i < targets->len; ++i)
      found = found || g_ptr_array_index(targets, i) == Accessible(to);
  }
  g_object_unref(relations);
  return found;
}

// What the console's accessible announced.
struct Announcements {
  std::vector<std::pair<int, int>> inserted;  // offset, length
  std::vector<int> carets;
};

void OnTextChanged(AtkObject*, gint offset, gint length, gpointer data) {
  static_cast<Announcements*>(data)->inserted.emplace_back(offset, length);
}
void OnCaretMoved(AtkObject*, gint offset, gpointer data) {
  static_cast<Announcements*>(data)->carets.push_back(offset);
}

class AccessibilityTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    BuildWindowOnly();
  }
};

TEST_F(AccessibilityTest, ControlsWithoutALabelAreNamed) {
  const struct {
    int number;
    const char* name;
  } names[] = {
      {kSourceFileEntry, "Source file"},
      {kTypeCombo, "Type"},
      {kFamilyCombo, "Family"},
      {kSocketCombo, "Socket"},
      {kConsoleScrollbar, "Console position"},
      {kToolPathEntry, "Tool directory"},
      {kOwnerEntry, "Owner"},
      {kInfoEditor, "Info"},
      {kConsoleImage, "Console"},
  };
  for (const auto& row : names) EXPECT_EQ(NameOf(row.number), row.name) << row.number;
}

TEST_F(AccessibilityTest, LabelsAndFramesStandForTheirControls) {
  const struct {
    int label, control;
  } pairs[] = {{kSourceFrame, kSourceFileEntry},
               {kToolPathFrame, kToolPathEntry},
               {kOwnerLabel, kOwnerEntry}};
  for (const auto& pair : pairs) {
    EXPECT_TRUE(HasRelation(pair.label, ATK_RELATION_LABEL_FOR, pair.control)) << pair.label;
    EXPECT_TRUE(HasRelation(pair.control, ATK_RELATION_LABELLED_BY, pair.label)) << pair.control;
  }
  EXPECT_FALSE(HasRelation(kPicTypeFrame, ATK_RELATION_LABEL_FOR, kSourceFileEntry));
}

TEST_F(AccessibilityTest, HexViewsAreNamedAfterTheirFile) {
  WriteFile("first.hex", ":00000001FF\n");
  Window& window = MainWindowInterface();
  window.AppendFileTab("first.hex", dir_ + "/first.hex");
  window.AppendFileTab(
      "gr\xC3\xBC\xC3\x9F"
      "e.hex",
      dir_ + "/missing.hex");
  window.AppendFileTab("\xD0\x96 caf\xE9.hex", dir_ + "/missing.hex");  // a name that is no UTF-8
  EXPECT_EQ(NameOf(kFirstHexEditor), "first.hex");
  EXPECT_EQ(NameOf(kFirstHexEditor + 1),
            "gr\xC3\xBC\xC3\x9F"
            "e.hex");
  EXPECT_EQ(NameOf(kFirstHexEditor + 2), "\xD0\x96 caf\xEF\xBF\xBD.hex");
}

TEST_F(AccessibilityTest, TheConsoleIsAReadOnlyTextOfTheWholeLog) {
  AtkObject* console = Accessible(kConsoleImage);
  ASSERT_TRUE(ATK_IS_TEXT(console));
  EXPECT_EQ(atk_object_get_role(console), ATK_ROLE_TEXT);
  AtkStateSet* states = atk_object_ref_state_set(console);
  EXPECT_TRUE(atk_state_set_contains_state(states, ATK_STATE_MULTI_LINE));
  EXPECT_TRUE(atk_state_set_contains_state(states, ATK_STATE_READ_ONLY));
  EXPECT_FALSE(atk_state_set_contains_state(states, ATK_STATE_EDITABLE));
  g_object_unref(states);

  // Far more than the twelve lines on view, the wrapped ones, a euro sign and a Cyrillic word
  // included: offsets count characters.
  for (int i = 0; i < 40; ++i) AppendLine("line " + std::to_string(i));
  AppendText(std::string(100, 'w') + "\tend \xD0\x9F\xD1\x80\xD0\xB8 \xE2\x82\xAC");
  LetTheConsoleRedraw();
  std::string expected = LogText();
  for (char& c : expected)
    if (c == '\t') c = ' ';  // shown as a blank, as in the picture
  EXPECT_EQ(ConsoleReadText(), expected);
  AtkText* text = ATK_TEXT(console);
  EXPECT_EQ(atk_text_get_character_count(text), g_utf8_strlen(expected.c_str(), -1));
  EXPECT_EQ(atk_text_get_character_at_offset(text, atk_text_get_character_count(text) - 1),
            gunichar{0x20AC});
  EXPECT_EQ(atk_text_get_character_at_offset(text, atk_text_get_character_count(text) - 5),
            gunichar{0x041F});

  // The line around an offset in the middle of the log.
  const size_t at = expected.find("line 17");
  gint start = 0, end = 0;
  gchar* line = atk_text_get_string_at_offset(text, static_cast<gint>(at) + 2,
                                              ATK_TEXT_GRANULARITY_LINE, &start, &end);
  EXPECT_STREQ(line, "line 17\n");
  EXPECT_EQ(start, static_cast<gint>(at));
  g_free(line);
}

// One request gives at most kMaxReaderTextCharacters, from where it starts, however much the
// console holds (and however much is asked for): a reader asks on from there.
TEST_F(AccessibilityTest, OneRequestForTheConsolesTextIsBounded) {
  const std::string line(79, 'x');
  const size_t lines = kMaxReaderTextCharacters / 80 * 3;  // three times the bound
  for (size_t i = 0; i < lines; ++i) AppendLine(line);
  LetTheConsoleRedraw();
  AtkText* text = ATK_TEXT(Accessible(kConsoleImage));
  const gint count = atk_text_get_character_count(text);
  EXPECT_EQ(static_cast<size_t>(count), lines * 80);
  for (const auto& [start, end] : {std::pair<gint, gint>{0, -1}, {0, count}, {1000, -1}}) {
    SCOPED_TRACE(start);
    gchar* got = atk_text_get_text(text, start, end);
    ASSERT_NE(got, nullptr);
    const std::string piece = got;
    g_free(got);
    EXPECT_EQ(piece.size(), kMaxReaderTextCharacters);
    EXPECT_EQ(piece.substr(0, 20), LogText().substr(static_cast<size_t>(start), 20));
  }
  // A request within the bound is answered whole, also at the end.
  gchar* tail = atk_text_get_text(text, count - 100, count);
  EXPECT_EQ(std::string(tail), LogText().substr(static_cast<size_t>(count) - 100));
  g_free(tail);
}

TEST_F(AccessibilityTest, AppendedTextIsAnnouncedOnceARedraw) {
  AtkObject* console = Accessible(kConsoleImage);
  LetTheConsoleRedraw();
  const gint before = atk_text_get_character_count(ATK_TEXT(console));
  Announcements heard;
  g_signal_connect(console, "text-changed::insert", G_CALLBACK(OnTextChanged), &heard);
  g_signal_connect(console, "text-caret-moved", G_CALLBACK(OnCaretMoved), &heard);

  AppendLine("Blank check OK: PIC16F628A is blank");
  AppendText("part");
  AppendText(" two");
  EXPECT_TRUE(heard.inserted.empty());  // not before the picture is drawn
  LetTheConsoleRedraw();
  const gint after = atk_text_get_character_count(ATK_TEXT(console));
  ASSERT_EQ(heard.inserted.size(), 1u);
  EXPECT_EQ(heard.inserted[0], std::make_pair(before, after - before));
  gchar* inserted = atk_text_get_text(ATK_TEXT(console), before, after);
  EXPECT_STREQ(inserted, "Blank check OK: PIC16F628A is blank\npart two");
  g_free(inserted);
  EXPECT_EQ(heard.carets, std::vector<int>{after});
  EXPECT_EQ(atk_text_get_caret_offset(ATK_TEXT(console)), after);

  // A redraw without new text (the scroll bar moved) announces nothing.
  ShowConsoleFrom(GetState(kConsoleScrollbar));
  EXPECT_EQ(heard.inserted.size(), 1u);
  g_signal_handlers_disconnect_by_data(console, &heard);
}

}  // namespace
}  // namespace vorlax::gui::testing
