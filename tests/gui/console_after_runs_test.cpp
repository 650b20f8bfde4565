// SPDX-License-Identifier: GPL-2.0-or-later
// What the console shows on the screen after each kind of tool run (a device operation, the
// start-up probe, the database synchronisation, autodetection), however the tool's lines
// arrive: read back from the X server once the window has settled as the event loop leaves it.
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "base/app_state.h"
#include "base/widget_ids.h"
#include "console_picture.h"
#include "gui/console_view.h"
#include "gui/dialogs.h"
#include "gui/main_window.h"
#include "gui/widgets.h"
#include "gui/window.h"
#include "gui_fixture.h"
#include "selection/device_sync.h"
#include "support/process_state.h"
#include "tool/tool_runner.h"

namespace vorlax::gui::testing {
namespace {

using Lines = std::vector<std::string>;

// Twenty lines in capitals and digits; a blank (one space) at irregular places, so that every
// window of twelve of them, or of the console lines around them, has its own row pattern.
Lines ToolLines(const std::string& prefix) {
  const std::string blank_at = ",0,2,3,7,8,9,13,17,";
  Lines lines;
  for (int i = 0; i < 20; ++i) {
    const bool blank = blank_at.find("," + std::to_string(i) + ",") != std::string::npos;
    lines.push_back(blank ? " " : prefix + std::to_string(100 + i) + " ABCDEFGH 0123456789");
  }
  return lines;
}

std::string Joined(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// How the tool's standard output arrives (the lines are in the file "out.txt").
struct Arrival {
  const char* what;
  const char* script;
};
const Arrival kArrivals[] = {
    {"all at once", "cat \"$dir/out.txt\"\n"},
    {"line by line",
     "while IFS= read -r l; do printf '%s\\n' \"$l\"; sleep 0.02; done "
     "< \"$dir/out.txt\"\n"},
    {"lines split over writes",
     "while IFS= read -r l; do h=${l%???}; printf '%s' \"$h\"; sleep 0.01;"
     " printf '%s\\n' \"${l#\"$h\"}\"; done < \"$dir/out.txt\"\n"},
};

// The rows the console must show: twelve lines of `console` from `first`, 'X' for a line with
// text, '_' for a blank one.
std::string ExpectedRows(const Lines& console, size_t first) {
  std::string rows;
  for (size_t i = first; i < first + 12; ++i)
    rows += console.at(i).find_first_not_of(' ') == std::string::npos ? '_' : 'X';
  return rows;
}
std::string LastTwelveRows(const Lines& console) {
  return ExpectedRows(console, console.size() - 12);
}

std::string ShownRows() {
  GdkPixbuf* shown = ShownConsolePicture();
  if (!shown) return "(the window could not be read back)";
  std::string rows = InkedRows(shown);
  g_object_unref(shown);
  return rows;
}

class ConsoleAfterRunsTest : public GuiTest {
 protected:
  // The tool prints `output` as `arrival` says, whatever its arguments.
  void Tool(const Arrival& arrival, const Lines& output) {
    WriteFile("out.txt", Joined(output));
    WriteScript("vorlax", "dir='" + dir_ + "'\n" + arrival.script);
  }
  // A fresh program with the tool in the working directory; the start-up probe runs only when
  // asked for (the whole start-up sequence then).
  void Restart(bool with_probe) {
    ResetProcessState();
    state_ = AppState();
    SetDialogBackend(dialogs_.Backend());
    if (with_probe) {
      WriteFile("vorlaxGUI.ini", "[vorlax]\nPath2vorlax = " + dir_ + "/\n");
      StartProgram();
    } else {
      BuildWindowOnly();
      state_.tool_directory = dir_ + "/";
    }
  }
  void Click(int button) {
    ClearEventQueue();
    gtk_button_clicked(GTK_BUTTON(WidgetHandle(button)));
  }
};

struct RunKind {
  const char* what;
  int button;          // -1: the start-up probe
  Lines header;        // what the tool prints before the twenty lines
  Lines shown_before;  // what the console shows before them
  Lines shown_after;   // and after them
};

TEST_F(ConsoleAfterRunsTest, EveryKindOfRunLeavesTheLastTwelveLinesOnTheScreen) {
  const RunKind kinds[] = {
      {"device operation", kBlankButton, {}, {}, {"", ""}},  // two empty lines close a run
      {"start-up probe", -1, {}, {"Searching for vorlax ..."}, {}},
      // The line after the header is not shown; the blank lines are no devices.
      {"synchronisation",
       kSyncDbButton,
       {"Database listing", "----------------"},
       {"Database listing"},
       {}},
      {"autodetection", kAutodetectButton, {}, {}, {}},
  };
  for (const RunKind& kind : kinds) {
    for (const Arrival& arrival : kArrivals) {
      SCOPED_TRACE(std::string(kind.what) + ", " + arrival.what);
      const Lines lines = ToolLines(kind.button == kSyncDbButton ? "PIC16F" : "TOOL ");
      Lines output = kind.header;
      output.insert(output.end(), lines.begin(), lines.end());
      Tool(arrival, output);
      Restart(kind.button < 0);
      if (kind.button >= 0) Click(kind.button);
      SettleLikeTheEventLoop(state_);
      Lines console = kind.shown_before;
      // The command line comes first, after the start-up greeting (its arguments are the tests
      // of each kind of run).
      const size_t echo_at = kind.button < 0 ? 1 : 0;
      const Lines shown = ClosedConsoleLines();
      ASSERT_GT(shown.size(), echo_at);
      EXPECT_EQ(shown[echo_at].rfind(ToolEcho(), 0), 0u) << shown[echo_at];
      console.insert(console.begin() + static_cast<long>(echo_at), shown[echo_at]);
      console.insert(console.end(), lines.begin(), lines.end());
      console.insert(console.end(), kind.shown_after.begin(), kind.shown_after.end());
      if (kind.button == kSyncDbButton) console.push_back(SyncSummaryLine(state_.devices));
      ASSERT_EQ(ClosedConsoleLines(), console);
      if (kind.button == kSyncDbButton) {
        EXPECT_EQ(state_.devices.size(), 12u);  // the listing was taken
      }
      EXPECT_EQ(ShownRows(), LastTwelveRows(ConsoleLines()));
    }
  }
}

// The user scrolled back before the press: the run starts at the end of the console, as a
// terminal scrolls down on a key, so that the tool's last lines are on the screen when it ends.
TEST_F(ConsoleAfterRunsTest, APressAfterScrollingBackShowsTheEndAndTheVerdict) {
  Restart(false);
  Lines console = ToolLines("EARLIER ");
  AppendText(Joined(console));
  SettleLikeTheEventLoop(state_);
  gboolean handled = FALSE;
  g_signal_emit_by_name(WidgetHandle(kConsoleScrollbar), "change-value", GTK_SCROLL_JUMP, 3.0,
                        &handled);
  SettleLikeTheEventLoop(state_);
  ASSERT_EQ(ShownRows(), ExpectedRows(ConsoleLines(), 3));

  for (const Arrival& arrival : kArrivals) {
    SCOPED_TRACE(arrival.what);
    g_signal_emit_by_name(WidgetHandle(kConsoleScrollbar), "change-value", GTK_SCROLL_JUMP, 3.0,
                          &handled);
    SettleLikeTheEventLoop(state_);
    const Lines output = ToolLines("LATER ");
    Tool(arrival, output);
    Click(kBlankButton);
    SettleLikeTheEventLoop(state_);
    EXPECT_EQ(ShownRows(), LastTwelveRows(ConsoleLines()));
  }
}

}  // namespace
}  // namespace vorlax::gui::testing
