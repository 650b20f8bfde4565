// SPDX-License-Identifier: GPL-2.0-or-later
// The handlers of the HEX tabs against the recording window: "Load HEX-File" with its
// remembered path, dropped files, and Escape closing only HEX tabs.
#include "control/hex_tab_handlers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/app_state.h"
#include "base/termination.h"
#include "base/text.h"
#include "base/widget_ids.h"
#include "models/hex_view.h"
#include "../support/recording_window.h"

namespace vorlax {
namespace {

using Lines = std::vector<std::string>;
using testing::RecordingWindow;
using testing::ScratchDirectory;

class HexTabHandlersTest : public ::testing::Test {
 protected:
  ScratchDirectory dir_;
  RecordingWindow window_;
  AppState state_;
};

TEST_F(HexTabHandlersTest, LoadHexFileStartsAtTheRememberedPathAndTakesTheChosenFile) {
  state_.settings.last_source = "/old/source.hex";
  window_.chosen = {"/new/blink.hex"};
  EXPECT_EQ(LoadHexFile(window_, state_), 1);
  ASSERT_EQ(window_.chooser_requests.size(), 1u);
  EXPECT_EQ(window_.chooser_requests[0].title, "Please select HEX-File!");
  EXPECT_EQ(window_.chooser_requests[0].preset, "/old/source.hex");
  EXPECT_EQ(window_.chooser_requests[0].mode, ChooserMode::kOpen);
  EXPECT_EQ(window_.chooser_requests[0].active_filter, 0);
  EXPECT_EQ(state_.settings.last_source, "/new/blink.hex");
  EXPECT_EQ(window_.Text(kSourceFileEntry), "/new/blink.hex");
  EXPECT_EQ(window_.TabLabels().back(), "blink.hex");
}

TEST_F(HexTabHandlersTest, LoadHexFileCancelledChangesNothing) {
  RecordingWindow window;
  state_.settings.last_source = "/old/source.hex";
  window.SetText(kSourceFileEntry, "/old/source.hex");
  window.chosen = {""};
  EXPECT_EQ(LoadHexFile(window, state_), 0);
  EXPECT_EQ(state_.settings.last_source, "/old/source.hex");
  EXPECT_EQ(window.Text(kSourceFileEntry), "/old/source.hex");
  EXPECT_EQ(window.TabCount(), 3);
}

// A file in a folder of any script, or whose name's bytes are no UTF-8: its tab is labelled with
// its name (in its display form) and shows that file.
TEST_F(HexTabHandlersTest, AFileOfAnyNameIsLoadedIntoItsTab) {
  const struct {
    std::string chosen;
    std::string label;
  } cases[] = {
      {"/\xD0\x9F\xD1\x80/\xC5\x81\xC3\xB3\x64\xC5\xBA x.hex",
       "\xC5\x81\xC3\xB3\x64\xC5\xBA x.hex"},
      {"/x/\xCE\xA9 \xF0\x9F\x98\x80.hex", "\xCE\xA9 \xF0\x9F\x98\x80.hex"},
      {"/x/caf\xE9.hex", "caf\xEF\xBF\xBD.hex"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    RecordingWindow window;
    window.chosen = {c.chosen};
    EXPECT_EQ(LoadHexFile(window, state_), 1);
    EXPECT_EQ(state_.settings.last_source, c.chosen);
    ASSERT_EQ(window.tabs.size(), 4u);
    EXPECT_EQ(window.tabs.back().path, c.chosen);
    EXPECT_EQ(DisplayForm(window.tabs.back().label), c.label);
  }
}

TEST_F(HexTabHandlersTest, DroppedFilesAreTakenInOrderAndOthersSaySoInTheConsole) {
  std::string first = dir_.Write("first.hex", ":00000001FF\n");
  std::string second = dir_.Write("second.hex", ":00000001FF\n");
  LoadDroppedFiles(window_, state_,
                   {"file://" + first, "http://example.org/x.hex", "file://" + second});
  EXPECT_EQ(window_.TabLabels(), (Lines{"Burning", "Settings", "Info", "first.hex", "second.hex"}));
  EXPECT_EQ(window_.Text(kSourceFileEntry), second);
  EXPECT_EQ(state_.settings.last_source, second);
  // Each file taken is checked as it opens; the other URI is named in between.
  const Lines lines = window_.ConsoleLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "first.hex fills no addresses (0 data bytes)");
  EXPECT_NE(lines[1].find("http://example.org/x.hex"), std::string::npos) << lines[1];
  EXPECT_EQ(lines[2], "second.hex fills no addresses (0 data bytes)");
}

// A load that takes its time keeps the window painted; a close request taken meanwhile asks for
// the user's orderly end, and no tab is made after it, while the last file still becomes the
// source.
TEST_F(HexTabHandlersTest, ALongLoadOfDroppedFilesIsPaintedAndEndsOnACloseRequest) {
  std::vector<std::string> uris;
  for (int n = 0; n < 20; ++n)
    uris.push_back("file://" + dir_.Write("f" + std::to_string(n) + ".hex", ":00000001FF\n"));
  window_.on_tab = [] {
    std::this_thread::sleep_for(std::chrono::milliseconds(kLoadPumpIntervalMs / 4));
  };
  LoadDroppedFiles(window_, state_, uris);
  EXPECT_GT(window_.pumps, 0);
  EXPECT_EQ(window_.TabLabels().size(), 3u + uris.size());
  EXPECT_FALSE(TerminationRequested());

  RecordingWindow closed;
  closed.on_tab = window_.on_tab;
  closed.close_requests = {1};
  LoadDroppedFiles(closed, state_, uris);
  EXPECT_EQ(closed.pumps, 1);
  EXPECT_LT(closed.TabLabels().size(), 3u + uris.size());
  EXPECT_EQ(closed.Text(kSourceFileEntry), uris.back().substr(7));
  EXPECT_EQ(state_.settings.last_source, uris.back().substr(7));
  EXPECT_TRUE(TerminationRequested());
  EXPECT_TRUE(EndIsTheUsers());
  SetTerminationRequested(false);
}

TEST_F(HexTabHandlersTest, EscapeClosesTheCurrentTabOnlyWhenItIsAHexTab) {
  ShowHexFile(window_, "/a/one.hex");
  for (int fixed : {kBurningTab, kSettingsTab, kInfoTab}) {
    window_.SetState(kMainPanel, fixed);
    CloseCurrentHexTab(window_);
    EXPECT_EQ(window_.TabCount(), 4);
  }
  window_.SetState(kMainPanel, kFirstHexTab);
  CloseCurrentHexTab(window_);
  EXPECT_EQ(window_.TabLabels(), (Lines{"Burning", "Settings", "Info"}));
}

}  // namespace
}  // namespace vorlax
