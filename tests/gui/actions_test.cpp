// SPDX-License-Identifier: GPL-2.0-or-later
// The device operations on the real window: what each button of the action table hands to the
// tool, and the read action's chooser, owner hand-over and HEX tab.
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../support/action_arguments.h"
#include "../support/detached_starts.h"
#include "../support/named_files.h"
#include "base/app_state.h"
#include "base/text.h"
#include "base/widget_ids.h"
#include "base/window.h"
#include "gui/console_view.h"
#include "gui/main_window.h"
#include "gui/widgets.h"
#include "gui/window.h"
#include "gui_fixture.h"
#include "selection/selection.h"
#include "support/widget_readers.h"
#include "tool/action_commands.h"
#include "tool/action_table.h"
#include "tool/owner_hand_over.h"
#include "tool/tool_runner.h"

namespace vorlax::gui::testing {
namespace {

using Lines = std::vector<std::string>;

Lines SplitLines(const std::string& text) {
  Lines lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// Shell lines of a stand-in tool: the file after "--OUT" gets an end record, as a read writes.
const char* const kWritesTheOutFile =
    "out=; for a in \"$@\"; do [ \"$out\" = --OUT ] && printf ':00000001FF\\n' > \"$a\"; "
    "out=$a; done\n";

class ActionTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    const char* path = getenv("PATH");
    old_path_ = path ? path : "";
    BuildWindowOnly();
    state_.tool_directory = dir_;
    state_.devices = {{"PIC12F675", 8, "PIC12"},
                      {"PIC16F628", 18, "PIC16"},
                      {"PIC16F876A", 28, "PIC16"},
                      {"PIC18F2550", 28, "PIC18"},
                      {"PIC16F690", 20, ""}};
    FillFamilyCombo(MainWindowInterface(), state_);
    // The tool records its arguments, one a line, and writes the file after --OUT.
    WriteScript("vorlax", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + dir_ +
                              "/args.txt'\n" + kWritesTheOutFile + "echo 'tool ran'\n");
    // A stand-in "chown" first on PATH that records its arguments.
    mkdir("bin", 0755);
    WriteScript("bin/chown", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + dir_ +
                                 "/chown.tmp'\nmv '" + dir_ + "/chown.tmp' '" + dir_ +
                                 "/chown.txt'\n");
    setenv("PATH", (dir_ + "/bin:" + old_path_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", old_path_.c_str(), 1);
    GuiTest::TearDown();
  }

  void Select(const std::string& family, const std::string& type, const std::string& socket,
              bool force, const std::string& source) {
    SetText(kFamilyCombo, family);
    FillTypeCombo(MainWindowInterface(), state_, GetText(kFamilyCombo));
    SetText(kTypeCombo, type);
    SetText(kSocketCombo, socket);
    SetState(kForceTypeCheck, force);
    SetText(kSourceFileEntry, source);
    ClearEventQueue();
  }
  void Press(int button) {
    ClearEventQueue();
    gtk_button_clicked(GTK_BUTTON(WidgetHandle(button)));
    PumpAndDispatch();
  }
  bool ToolRan() { return access((dir_ + "/args.txt").c_str(), F_OK) == 0; }
  Lines ToolArguments() { return SplitLines(ReadFile("args.txt")); }
  // "chown" is started detached: wait for what it recorded, up to `ms`.
  bool WaitForChown(int ms) {
    for (int waited = 0; waited < ms; waited += 20) {
      if (access((dir_ + "/chown.txt").c_str(), F_OK) == 0) return true;
      g_usleep(20000);
    }
    return access((dir_ + "/chown.txt").c_str(), F_OK) == 0;
  }
  int ConsoleLinesHolding(const std::string& text) {
    int count = 0;
    for (const std::string& line : ConsoleLines()) count += line.find(text) != std::string::npos;
    return count;
  }

  std::string old_path_;
  test_support::DetachedStartRecorder detached_;
};

// Every button of the action table, pressed on the real window with each selection: the tool
// gets what the button's row takes from the widgets.
TEST_F(ActionTest, EachButtonHandsTheToolItsArguments) {
  const std::string quoted = dir_ + "/my \"best\" file.hex";
  const struct {
    const char* name;
    const char* family;
    const char* flag;  // what the family stands for on the command line
    const char* type;
    const char* socket;
    bool force;
    std::string source;
  } selections[] = {
      {"PIC16", "PIC16", "-F16", "PIC16F628", "28 Pin", false, "/tmp/a.hex"},
      {"forced", "PIC16", "-F16", "PIC16F628", "28 Pin", true, "/tmp/a.hex"},
      {"forced, no type", "PIC16", "-F16", "", "18 Pin", true, ""},
      {"path with quote and blanks", "PIC18", "-F18", "PIC18F2550", "ICSP", false, quoted},
      {"PIC12", "PIC12", "-F10", "PIC12F675", "8 Pin", true, "/tmp/my dir/b c.hex"},
      {"nothing selected", "", "", "", "", false, ""},
      {"empty family item", "", "", "PIC16F690", "14 Pin", false, ""},
  };
  const std::string target = dir_ + "/read into.hex";
  for (const ActionRow& row : kActionTable) {
    SCOPED_TRACE(row.option);
    for (const auto& c : selections) {
      SCOPED_TRACE(c.name);
      unlink("args.txt");
      dialogs_.calls.clear();
      dialogs_.chosen = {target};
      Select(c.family, c.type, c.socket, c.force, c.source);
      ASSERT_EQ(GetText(kTypeCombo), c.type);
      Press(row.button);
      ASSERT_TRUE(ToolRan());
      const ActionInputs inputs = test_support::Inputs(c.socket, c.flag, c.type, c.force, c.source);
      EXPECT_EQ(ToolArguments(), test_support::ExpectedActionArguments(row, inputs, target));
      // A row without steps of its own opens nothing.
      if (!row.steps) {
        EXPECT_TRUE(dialogs_.calls.empty());
      }
    }
  }
}

TEST_F(ActionTest, ReadCancelledDoesNothing) {
  state_.settings.last_write_hex = dir_ + "/last.hex";
  Select("PIC16", "PIC16F628", "18 Pin", false, "");
  SetText(kOwnerEntry, "pi");
  AppendLine("before");
  Lines console = ConsoleLines();
  dialogs_.chosen = {""};
  Press(kReadButton);
  ASSERT_EQ(dialogs_.calls.size(), 1u);
  const ChooserRequest& request = dialogs_.calls[0].request;
  EXPECT_EQ(request.mode, ChooserMode::kSave);
  EXPECT_EQ(request.title, "Please select a File to read into!");
  EXPECT_EQ(request.preset, dir_ + "/last.hex");
  EXPECT_EQ(request.filter_list, "HEX-Files (*.hex)|*.hex|All Files|*.*");
  EXPECT_EQ(request.active_filter, 1);
  EXPECT_FALSE(ToolRan());
  EXPECT_EQ(ConsoleLines(), console);
  EXPECT_EQ(state_.settings.last_write_hex, dir_ + "/last.hex");
  EXPECT_EQ(TabCount(), 3);
  EXPECT_EQ(detached_.Count("chown"), 0u);
}

TEST_F(ActionTest, ReadRunsToolHandsFileToOwnerAndShowsIt) {
  const std::string target = dir_ + "/read out.hex";
  Select("PIC16", "PIC16F876A", "28 Pin", true, "/src.hex");
  SetText(kOwnerEntry, "pi");
  SetState(kShowAfterReadCheck, 1);
  dialogs_.chosen = {target};
  Press(kReadButton);
  EXPECT_EQ(ToolArguments(), (Lines{"--read", "--SOCKET", "28", "-F16", "--OUT", target}));
  EXPECT_EQ(state_.settings.last_write_hex, target);
  EXPECT_EQ(detached_.Count("chown"), 1u);
  ASSERT_TRUE(WaitForChown(5000));
  EXPECT_EQ(SplitLines(ReadFile("chown.txt")), (Lines{"-h", "pi:pi", target}));
  ASSERT_EQ(TabCount(), 4);
  EXPECT_EQ(TabLabel(3), "read out.hex");
  EXPECT_EQ(GetState(kMainPanel), 3);
  EXPECT_EQ(ConsoleLinesHolding("keeps its owner"), 0);
  EXPECT_TRUE(dialogs_.Count(DialogCall::kMessage) == 0);
}

// A device read into a folder of any name, under a name of any script: the tool gets the path's
// bytes, and the file it wrote opens in its tab, labelled with its name.
TEST_F(ActionTest, AFileReadIntoAFolderOfAnyNameOpensInItsTab) {
  // This tool writes the file it is given after --OUT.
  WriteScript("vorlax", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + dir_ +
                            "/args.txt'\nwhile [ $# -gt 1 ]; do [ \"$1\" = --OUT ] && "
                            "printf ':00000001FF\\n' > \"$2\"; shift; done\n");
  Select("PIC16", "PIC16F628", "18 Pin", false, "");
  SetState(kShowAfterReadCheck, 1);
  for (const test_support::NamedFile& named : test_support::NamesInScripts()) {
    SCOPED_TRACE(named.what);
    const std::string target =
        dir_ + "/\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82\xD1\x8B" + named.name;
    g_autofree gchar* folder = g_path_get_dirname(target.c_str());
    ASSERT_EQ(g_mkdir_with_parents(folder, 0755), 0);
    dialogs_.chosen = {target};
    Press(kReadButton);
    EXPECT_EQ(ToolArguments().back(), target);
    g_autofree gchar* base = g_path_get_basename(target.c_str());
    EXPECT_EQ(TabLabel(TabCount() - 1), base);
    GtkNotebook* panel = GTK_NOTEBOOK(WidgetHandle(kMainPanel));
    EXPECT_STREQ(
        gtk_notebook_get_tab_label_text(panel, gtk_notebook_get_nth_page(panel, TabCount() - 1)),
        DisplayForm(base).c_str());
    EXPECT_EQ(ViewText(TabView(TabCount() - 1)), ":00000001FF");
    EXPECT_EQ(state_.settings.last_write_hex, target);
  }
  EXPECT_EQ(dialogs_.Count(DialogCall::kMessage), 0);
}

TEST_F(ActionTest, ReadWithoutOwnerStartsNoChownAndShowAfterReadOffKeepsTab) {
  WriteFile("target.hex", ":00000001FF\n");
  SetText(kOwnerEntry, "");
  SetState(kShowAfterReadCheck, 0);
  dialogs_.chosen = {dir_ + "/target.hex"};
  Press(kReadButton);
  EXPECT_TRUE(ToolRan());
  ASSERT_EQ(TabCount(), 4);
  EXPECT_EQ(TabLabel(3), "target.hex");
  EXPECT_EQ(GetState(kMainPanel), kBurningTab);
  EXPECT_EQ(detached_.Count("chown"), 0u);
  EXPECT_EQ(ConsoleLinesHolding("keeps its owner"), 0);
}

TEST_F(ActionTest, ImplausibleOwnerStartsNoChownAndSaysSoOnce) {
  const struct {
    const char* name;
    std::string owner;
    std::string reason;
  } cases[] = {
      {"option", "-R", "-"},
      {"blank", "pi root", "blank"},
      {"tab", "pi\troot", "blank"},
      {"too long", std::string(OwnerNameLimit() + 1, 'u'), std::to_string(OwnerNameLimit())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReleaseConsole();
    detached_.Clear();
    SetText(kOwnerEntry, c.owner);
    ASSERT_EQ(GetText(kOwnerEntry), c.owner);
    dialogs_.chosen = {dir_ + "/out.hex"};
    Press(kReadButton);
    EXPECT_TRUE(ToolRan());
    EXPECT_EQ(ConsoleLinesHolding("keeps its owner"), 1);
    for (const std::string& line : ConsoleLines()) {
      if (line.find("keeps its owner") != std::string::npos) {
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
      }
    }
    EXPECT_EQ(detached_.Count("chown"), 0u);
  }
}

TEST_F(ActionTest, StepsAfterReadRunEvenWhenToolCannotStart) {
  unlink("vorlax");
  SetText(kOwnerEntry, "pi");
  SetState(kShowAfterReadCheck, 1);
  const std::string target = dir_ + "/never.hex";
  dialogs_.chosen = {target};
  Press(kReadButton);
  ASSERT_EQ(dialogs_.calls.size(), 2u);
  EXPECT_EQ(dialogs_.calls[1].kind, DialogCall::kMessage);
  EXPECT_EQ(dialogs_.calls[1].title, "Error!");
  EXPECT_EQ(dialogs_.calls[1].text,
            "The Program 'vorlax' can not be found! Please check your Path!");
  EXPECT_EQ(state_.settings.last_write_hex, target);
  // No file was written for us: nothing is handed over, and the console says why.
  EXPECT_EQ(detached_.Count("chown"), 0u);
  EXPECT_EQ(ConsoleLinesHolding("The file keeps its owner: it is not there."), 1);
  ASSERT_EQ(TabCount(), 4);
  EXPECT_EQ(TabLabel(3), "never.hex");
  EXPECT_EQ(GetState(kMainPanel), 3);
  EXPECT_EQ(ViewText(35), "");
}

// The user types into the real entry (what GTK holds is UTF-8).
void TypeInto(int entry, const std::string& utf8) {
  gtk_entry_set_text(GTK_ENTRY(WidgetHandle(entry)), utf8.c_str());
}

// Names in several scripts typed into the real entry, and one whose bytes are no UTF-8 given
// by the settings (the entry shows its display form): the tool gets each name's bytes.
TEST_F(ActionTest, ASourcePathInAnyScriptReachesTheToolWithItsBytes) {
  Select("PIC16", "PIC16F628", "18 Pin", false, "");
  for (const test_support::NamedFile& named : test_support::NamesInScripts()) {
    SCOPED_TRACE(named.what);
    const std::string path = dir_ + named.name;
    if (IsUtf8(path)) {
      TypeInto(kSourceFileEntry, path);
    } else {
      state_.settings.last_source = path;
      SetText(kSourceFileEntry, path);
    }
    for (const ActionRow& row : kActionTable) {
      if (!UsesSourceFile(row)) continue;
      SCOPED_TRACE(row.option);
      unlink((dir_ + "/args.txt").c_str());
      Press(row.button);
      ASSERT_TRUE(ToolRan());
      EXPECT_EQ(ToolArguments().back(), path);
    }
  }
  EXPECT_EQ(dialogs_.Count(DialogCall::kMessage), 0);
}

struct Box {
  int x, y, width, height;
  int right() const { return x + width; }
  int bottom() const { return y + height; }
};

// Where a widget sits on the Burning tab: the box of the page's child that holds it.
Box PlaceOnBurningTab(GtkWidget* widget) {
  GtkWidget* page = TabPage(kBurningTab);
  while (widget && gtk_widget_get_parent(widget) != page) widget = gtk_widget_get_parent(widget);
  Box box = {-1, -1, 0, 0};
  if (!widget) return box;
  gtk_container_child_get(GTK_CONTAINER(page), widget, "x", &box.x, "y", &box.y, nullptr);
  gtk_widget_get_size_request(widget, &box.width, &box.height);
  return box;
}

// However many rows the action table has, every button sits inside the "PIC - Actions" frame
// below its title, no two overlap, and the console below the frame fits into the window.
TEST_F(ActionTest, EveryButtonOfTheTableHasAPlaceInTheFrameAndTheConsoleFollows) {
  const Box frame = PlaceOnBurningTab(WidgetHandle(kActionsFrame));
  std::vector<Box> buttons;
  for (const ActionRow& row : kActionTable) {
    SCOPED_TRACE(row.option);
    GtkWidget* button = WidgetHandle(row.button);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(GTK_IS_BUTTON(button));
    const Box box = PlaceOnBurningTab(button);
    EXPECT_GE(box.x, frame.x + 5);
    EXPECT_GE(box.y, frame.y + 15);  // below the frame's title
    EXPECT_LE(box.right(), frame.right() - 5);
    EXPECT_LE(box.bottom(), frame.bottom() - 5);
    for (const Box& other : buttons)
      EXPECT_TRUE(box.x >= other.right() || other.x >= box.right() || box.y >= other.bottom() ||
                  other.y >= box.bottom())
          << "overlaps the button at " << other.x << "," << other.y;
    buttons.push_back(box);
  }
  int window_width = 0, window_height = 0;
  gtk_widget_get_size_request(MainWindow(), &window_width, &window_height);
  for (int number : {kConsoleImage, kConsoleScrollbar}) {
    SCOPED_TRACE(number);
    const Box box = PlaceOnBurningTab(WidgetHandle(number));
    EXPECT_GE(box.y, frame.bottom());
    EXPECT_LE(box.bottom(), window_height);
  }
}

}  // namespace
}  // namespace vorlax::gui::testing
