// SPDX-License-Identifier: GPL-2.0-or-later
// The window interface as a contract: the same cases run against the recording window of the
// display-free tests and against the window on the real widgets, so that what a handler test
// shows on the one holds on the other. Where the two differed, the real window is what the
// user sees and the recording window follows it.
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "../unit/support/recording_window.h"
#include "base/widget_ids.h"
#include "base/window.h"
#include "gui/widgets.h"
#include "gui/window.h"
#include "gui_fixture.h"
#include "support/widget_readers.h"

namespace vorlax::gui::testing {
namespace {

using Texts = std::vector<std::string>;

// The recording window: its widgets are plain values, its dialogs scripts.
class RecordingSide {
 public:
  // Known at compile time: SetUp reads it to decide whether a real window must be built, and
  // SideNames to name the suite.
  static constexpr bool kOnTheToolkit = false;
  // The recording window holds its own scripts, so the fixture's dialogs are ignored; the method
  // is here so that SetUp can treat both sides alike.
  void Attach(ScriptedDialogs&) {}
  Window& window() { return window_; }
  void Answer(bool yes) { window_.answers.push_back(yes); }
  void Choose(const std::string& path) { window_.chosen.push_back(path); }
  // "message <title>: <text>", "question <title>: <text>", "chooser <title>", in order.
  Texts Dialogs() const {
    Texts dialogs;
    // The window logs its calls in one list, and just the dialogs are picked out. rfind with
    // position 0 matches at the start alone, so a call that has "message " further along is left
    // out.
    for (const std::string& call : window_.calls)
      for (const char* kind : {"message ", "question ", "chooser "})
        if (call.rfind(kind, 0) == 0) dialogs.push_back(call);
    return dialogs;
  }
  std::string Clipboard() const { return window_.clipboard; }
  // at() throws for a tab that does not exist, which fails the test instead of reading past the
  // tabs.
  std::vector<LineSpan> MarkedLines(int tab) const { return window_.tabs.at(tab).marked; }

 private:
  vorlax::testing::RecordingWindow window_;
};

// The window on the GTK widgets, with the fixture's scripted dialogs.
class ToolkitSide {
 public:
  static constexpr bool kOnTheToolkit = true;
  // Must run before Answer, Choose and Dialogs, which follow this pointer unchecked. The fixture
  // owns the dialogs and this side is its member, so the pointer stays good for the whole test.
  void Attach(ScriptedDialogs& dialogs) { dialogs_ = &dialogs; }
  Window& window() { return MainWindowInterface(); }
  void Answer(bool yes) { dialogs_->answers.push_back(yes); }
  void Choose(const std::string& path) { dialogs_->chosen.push_back(path); }
  // Spells each call as the recording side logs it, so that one expected list serves both: a
  // message with title "Error!" and text "No file" becomes "message Error!: No file".
  Texts Dialogs() const {
    Texts dialogs;
    for (const DialogCall& call : dialogs_->calls) {
      switch (call.kind) {
        case DialogCall::kMessage:
          dialogs.push_back("message " + call.title + ": " + call.text);
          break;
        case DialogCall::kQuestion:
          dialogs.push_back("question " + call.title + ": " + call.text);
          break;
        case DialogCall::kChooser:
          dialogs.push_back("chooser " + call.title);
          break;
        // Other kinds of dialog are dropped, just as the recording side passes over calls with
        // other prefixes.
        default:
          break;
      }
    }
    return dialogs;
  }
  std::string Clipboard() const {
    // GTK hands over a newly allocated string, or null when the clipboard holds no text.
    // g_autofree releases it on return, after the result has been copied from it.
    g_autofree gchar* text =
        gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    return text ? text : "";
  }
  // Reads the marks back from the text view itself, so the test sees what the view holds and not
  // what was asked for.
  std::vector<LineSpan> MarkedLines(int tab) const { return MarkedViewLines(TabView(tab)); }

 private:
  ScriptedDialogs* dialogs_ = nullptr;
};

template <typename Side>
class WindowContractTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The base SetUp comes first, since the window is built on what it prepares. The recording
    // side needs no widgets and skips this step.
    if (Side::kOnTheToolkit) BuildWindowOnly();
    side_.Attach(dialogs_);
  }
  Window& window() { return side_.window(); }
  // A file in the working directory; returns its path.
  std::string File(const std::string& name, const std::string& content) {
    // The file is written under its bare name but the path returned is absolute by way of dir_, so
    // the two agree only while dir_ is the working directory.
    WriteFile(name, content);
    return dir_ + "/" + name;
  }

  Side side_;
};

using Sides = ::testing::Types<RecordingSide, ToolkitSide>;
class SideNames {
 public:
  // The test library calls this with each type of Sides and its index. The index is not needed,
  // and the suites become WindowContractTest/Recording and WindowContractTest/Toolkit.
  template <typename Side>
  static std::string GetName(int) {
    return Side::kOnTheToolkit ? "Toolkit" : "Recording";
  }
};
TYPED_TEST_SUITE(WindowContractTest, Sides, SideNames);

TYPED_TEST(WindowContractTest, AnEntryShowsTheTextSetInItsDisplayForm) {
  // The "this->" is required: the base class depends on the type parameter, so the compiler does
  // not look up a bare window() there.
  Window& window = this->window();
  EXPECT_EQ(window.Text(kSourceFileEntry), "");
  // The word with the umlaut is split before its last "e" because a hex escape takes in every hex
  // digit that follows: "\x9Fe" would be read as one number.
  const struct {
    std::string set;
    std::string shown;
  } cases[] = {
      {"/tmp/a b.hex", "/tmp/a b.hex"},
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       "Gr\xC3\xBC\xC3\x9F"
       "e"},
      {"/tmp/\xFF.hex", DisplayForm("/tmp/\xFF.hex")},  // bytes that are no UTF-8
      {"user\ngroup", "user\ngroup"},                   // whole (a paste keeps only its first line)
      {"", ""},
  };
  for (const auto& c : cases) {
    // Each text replaces the one before, so the final empty case shows that an entry can be
    // cleared.
    window.SetText(kOwnerEntry, c.set);
    EXPECT_EQ(window.Text(kOwnerEntry), c.shown) << c.set;
  }
}

TYPED_TEST(WindowContractTest, ALabelShowsTheTextSet) {
  Window& window = this->window();
  window.SetText(kSelectHintText, "Please select a type!");
  EXPECT_EQ(window.Text(kSelectHintText), "Please select a type!");
}

TYPED_TEST(WindowContractTest, ACheckBoxIsOnOrOff) {
  Window& window = this->window();
  EXPECT_EQ(window.State(kForceTypeCheck), 0);
  // Any value but 0 switches the box on and is read back as 1: 5 and -1 both give 1. Each 0
  // follows an on state, so it has something to switch off.
  const struct {
    int set;
    int state;
  } cases[] = {{1, 1}, {0, 0}, {5, 1}, {-1, 1}, {0, 0}};
  for (const auto& c : cases) {
    window.SetState(kForceTypeCheck, c.set);
    EXPECT_EQ(window.State(kForceTypeCheck), c.state) << c.set;
  }
}

TYPED_TEST(WindowContractTest, AComboShowsItsActiveItem) {
  Window& window = this->window();
  // For a combo, -1 means that no item is selected; 0 is already the first item.
  EXPECT_EQ(window.State(kFamilyCombo), -1);
  EXPECT_EQ(window.Text(kFamilyCombo), "");
  window.ReplaceItems(kFamilyCombo, {"PIC10", "PIC12", "PIC16"});
  EXPECT_EQ(window.State(kFamilyCombo), -1) << "new items select none";
  // The order matters: 3 is one past the last of three items and comes while item 0 is selected,
  // so reading -1 proves that the selection was dropped and not just left alone.
  const struct {
    int set;
    int state;
    std::string text;
  } indexes[] = {{2, 2, "PIC16"}, {0, 0, "PIC10"}, {3, -1, ""}, {-1, -1, ""}};
  for (const auto& c : indexes) {
    window.SetState(kFamilyCombo, c.set);
    EXPECT_EQ(window.State(kFamilyCombo), c.state) << c.set;
    EXPECT_EQ(window.Text(kFamilyCombo), c.text) << c.set;
  }
  // Only the whole text in the same case selects. "PIC1" begins all three items and "pic12"
  // differs in case alone, yet both end with no selection.
  const struct {
    std::string set;
    int state;
  } texts[] = {{"PIC12", 1}, {"PIC1", -1}, {"pic12", -1}, {"PIC16", 2}};
  for (const auto& c : texts) {
    window.SetText(kFamilyCombo, c.set);
    EXPECT_EQ(window.State(kFamilyCombo), c.state) << c.set;
  }
  // "PIC16" is selected at this point, so this replacement has a selection to drop, unlike the
  // first one.
  window.ReplaceItems(kFamilyCombo, {"PIC18"});
  EXPECT_EQ(window.State(kFamilyCombo), -1) << "replaced items select none";
  EXPECT_EQ(window.Text(kFamilyCombo), "");
  // The socket list comes with the window.
  window.SetText(kSocketCombo, "18 Pin");
  // Positions count from 0, so "18 Pin" as the third socket gives 2.
  EXPECT_EQ(window.State(kSocketCombo), 2);
  window.SetState(kSocketCombo, 5);
  EXPECT_EQ(window.Text(kSocketCombo), "ICSP");
}

TYPED_TEST(WindowContractTest, FileTabsAreAddedWithoutBecomingCurrentAndClosed) {
  Window& window = this->window();
  // An ASSERT, because the indexes below rest on it: the fixed tabs are 0 to 2 and the first file
  // tab is 3.
  ASSERT_EQ(window.TabCount(), 3);
  EXPECT_EQ((Texts{window.TabLabel(0), window.TabLabel(1), window.TabLabel(2)}),
            (Texts{"Burning", "Settings", "Info"}));
  EXPECT_EQ(window.State(kMainPanel), kBurningTab);
  // The three files have the same content, so the tabs can be told apart only by label and path.
  const std::string one = this->File("one.hex", ":00000001FF\n");
  const std::string two = this->File("two.hex", ":00000001FF\n");
  const std::string three = this->File("three.hex", ":00000001FF\n");
  window.AppendFileTab("one.hex", one);
  window.AppendFileTab("two.hex", two);
  window.AppendFileTab("three.hex", three);
  EXPECT_EQ(window.TabCount(), 6);
  EXPECT_EQ(window.State(kMainPanel), kBurningTab);
  EXPECT_EQ(window.TabLabel(4), "two.hex");
  EXPECT_EQ(window.TabFile(4), two);
  EXPECT_EQ(window.TabFile(kInfoTab), "");
  // With six tabs, 6 is one past the end. Reading a missing tab gives an empty text, the same as
  // asking a fixed tab for its file.
  EXPECT_EQ(window.TabLabel(6), "");
  EXPECT_EQ(window.TabFile(-1), "");
  window.SetState(kMainPanel, 4);
  EXPECT_EQ(window.State(kMainPanel), 4);
  for (int none : {9, -1}) {  // no such tab
    window.SetState(kMainPanel, none);
    EXPECT_EQ(window.State(kMainPanel), 4) << none;
  }
  // Reloading must leave the tab's label and path as they were.
  window.ReloadFileTab(4);
  EXPECT_EQ(window.TabLabel(4), "two.hex");
  EXPECT_EQ(window.TabFile(4), two);
  // A tab before the current one closes: the current tab stays the one shown.
  window.RemoveTab(3);
  // "one.hex" was tab 3, so "two.hex" moves from 4 to 3. The current index has to drop by one as
  // well to keep pointing at it.
  EXPECT_EQ(window.TabCount(), 5);
  EXPECT_EQ(window.State(kMainPanel), 3);
  EXPECT_EQ(window.TabLabel(window.State(kMainPanel)), "two.hex");
  // The current tab closes: the one that takes its place becomes current, and the one before
  // it when it was the last.
  window.RemoveTab(3);
  // "two.hex" is gone and "three.hex" slides from 4 to 3, so the index stays while the tab behind
  // it changes.
  EXPECT_EQ(window.TabCount(), 4);
  EXPECT_EQ(window.State(kMainPanel), 3);
  EXPECT_EQ(window.TabLabel(3), "three.hex");
  EXPECT_EQ(window.TabFile(3), three);
  window.RemoveTab(3);
  // Nothing follows the closed tab this time, so the index falls from 3 to 2.
  EXPECT_EQ(window.State(kMainPanel), kInfoTab);
  for (int none : {7, -1}) window.RemoveTab(none);  // no such tab
  EXPECT_EQ(window.TabCount(), 3);
}

TYPED_TEST(WindowContractTest, AFileTabKeepsTheMarksLastGiven) {
  Window& window = this->window();
  window.AppendFileTab("five.hex", this->File("five.hex", "1\n2\n3\n4\n5\n"));
  EXPECT_EQ(this->side_.MarkedLines(3), (std::vector<LineSpan>{}));
  // A span names its first and last line, both included: {0, 0} is one line and {2, 3} is two.
  window.MarkTabLines(3, {{0, 0}, {2, 3}});
  EXPECT_EQ(this->side_.MarkedLines(3), (std::vector<LineSpan>{{0, 0}, {2, 3}}));
  // A new list replaces the old marks instead of adding to them, and an empty list therefore
  // clears them.
  window.MarkTabLines(3, {{4, 4}});
  EXPECT_EQ(this->side_.MarkedLines(3), (std::vector<LineSpan>{{4, 4}}));
  window.MarkTabLines(3, {});
  EXPECT_EQ(this->side_.MarkedLines(3), (std::vector<LineSpan>{}));
}

TYPED_TEST(WindowContractTest, TheConsoleGivesItsTextAsUtf8) {
  Window& window = this->window();
  EXPECT_EQ(window.ConsoleUtf8Text(), "");
  // AppendText leaves the line open, so the next piece continues it; a line ends only at a newline
  // in the text or through AppendLine.
  window.AppendText("Vorlax ");
  window.AppendText("1.0\nready: ");
  window.AppendLine(
      "Gr\xC3\xBC\xC3\x9F"
      "e");                                 // ends the open line
  window.AppendLine(std::string(85, 'x'));  // wraps at 80 characters
  // The wrap is a real newline in the text returned: 85 characters come back as 80, a newline, the
  // other 5 and the closing newline.
  EXPECT_EQ(window.ConsoleUtf8Text(),
            "Vorlax 1.0\nready: Gr\xC3\xBC\xC3\x9F"
            "e\n" +
                std::string(80, 'x') + "\n" + std::string(5, 'x') + "\n");
}

TYPED_TEST(WindowContractTest, TheClipboardGetsTheText) {
  // A newline and a three-byte character, to show that neither is changed on the way.
  this->window().SetClipboardText("two\nlines \xE2\x82\xAC");
  EXPECT_EQ(this->side_.Clipboard(), "two\nlines \xE2\x82\xAC");
}

TYPED_TEST(WindowContractTest, DialogsAnswerFromTheirScripts) {
  Window& window = this->window();
  window.ShowMessage("Error!", "No file");
  // One answer is scripted for two questions, so the second one meets an empty script.
  this->side_.Answer(true);
  EXPECT_TRUE(window.AskYesNo("Question", "Replace it?"));
  EXPECT_FALSE(window.AskYesNo("Question", "And this one?")) << "no answer left: No";
  this->side_.Choose("/tmp/chosen.hex");
  ChooserRequest request;
  request.title = "Open HEX-File";
  EXPECT_EQ(window.ChooseSystemPath(request), "/tmp/chosen.hex");
  EXPECT_EQ(window.ChooseSystemPath(request), "") << "none left: cancelled";
  // The unanswered question and the cancelled chooser are listed too: a dialog counts when it is
  // opened, whatever comes back.
  EXPECT_EQ(this->side_.Dialogs(),
            (Texts{"message Error!: No file", "question Question: Replace it?",
                   "question Question: And this one?", "chooser Open HEX-File",
                   "chooser Open HEX-File"}));
}

TYPED_TEST(WindowContractTest, ANumberWithoutAWidgetHasNothing) {
  Window& window = this->window();
  // No file tab is open here, so a number this far above the first hex editor has no widget.
  const int none = kFirstHexEditor + 50;
  window.SetText(none, "text");
  window.SetState(none, 3);
  window.ReplaceItems(none, {"item"});
  EXPECT_EQ(window.Text(none), "");
  // A missing widget gives 0 and not the -1 of a combo without a selection, so State alone cannot
  // tell it from an unticked check box.
  EXPECT_EQ(window.State(none), 0);
}

}  // namespace
}  // namespace vorlax::gui::testing
