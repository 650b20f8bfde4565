// SPDX-License-Identifier: GPL-2.0-or-later
// The tool folder set by the user, chosen or typed: whether it is taken, the console line that
// says whether it holds the tool, the hint to sync an empty device list, where the chooser
// opens, and where a tool that is not found was looked for.
#include "tool/tool_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "base/app_state.h"
#include "base/text.h"
#include "base/widget_ids.h"
#include "../support/recording_window.h"
#include "tool/command_line.h"
#include "tool/tool_runner.h"

namespace vorlax {
namespace {

using Lines = std::vector<std::string>;
using testing::RecordingWindow;
using testing::ScratchDirectory;

const char* const kSyncHint =
    "\"Sync GUI-DB with vorlax\" on the Settings tab fills the empty device lists.";

class ToolFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mkdir((dir_.path() + "/tool").c_str(), 0755);
    mkdir((dir_.path() + "/empty").c_str(), 0755);
    dir_.Write("tool/vorlax", "#!/bin/sh\necho tool\n", 0755);
    tool_ = dir_.path() + "/tool/";
    empty_ = dir_.path() + "/empty/";
  }
  // Types `text` into the tool path entry and leaves it.
  void TypeAndLeave(const std::string& text) {
    window_.Type(kToolPathEntry, text);
    CheckTypedToolDirectory(window_, state_);
  }
  ScratchDirectory dir_;  // our working directory
  RecordingWindow window_;
  AppState state_;
  std::string tool_;
  std::string empty_;
};

TEST_F(ToolFolderTest, ThePlaceOfAToolDirectoryIsAbsoluteAndEndsInASlash) {
  const struct {
    std::string directory;
    std::string place;
  } cases[] = {
      {".", dir_.path() + "/"},
      {"./", dir_.path() + "/"},
      {"tool", dir_.path() + "/tool/"},
      {"tool/../empty/", dir_.path() + "/empty/"},
      {"/opt/vorlax", "/opt/vorlax/"},
      {"/", "/"},
      {"", ""},  // PATH
  };
  for (const auto& c : cases) EXPECT_EQ(ToolPlace(c.directory), c.place) << c.directory;
  EXPECT_EQ(LookedForLine("tool"), "vorlax was looked for in: " + dir_.path() + "/tool/");
  EXPECT_EQ(LookedForLine(""), "vorlax was looked for along PATH.");
}

TEST_F(ToolFolderTest, ATypedFolderThatHoldsTheToolIsTakenAtOnce) {
  state_.devices = {{"PIC16F628A", 18, "PIC16"}};
  TypeAndLeave(tool_);
  EXPECT_EQ(state_.tool_directory, tool_);
  EXPECT_EQ(window_.ConsoleLines(), (Lines{"vorlax is used from: " + tool_}));
  // The next run starts it.
  RunTool(window_, state_, CommandLine());
  EXPECT_EQ(window_.ConsoleLines(),
            (Lines{"vorlax is used from: " + tool_, testing::ToolEcho(state_), "tool", "", ""}));
  EXPECT_TRUE(window_.Calls("message ").empty());
}

TEST_F(ToolFolderTest, ATypedFolderWithoutTheToolIsNotTakenAndSaidOnce) {
  state_.tool_directory = tool_;
  state_.devices = {{"PIC16F628A", 18, "PIC16"}};
  TypeAndLeave(empty_);
  EXPECT_EQ(state_.tool_directory, tool_);
  EXPECT_EQ(window_.Text(kToolPathEntry), empty_);  // kept for correcting it
  EXPECT_EQ(window_.ConsoleLines(), (Lines{"Not used, as it holds no vorlax: " + empty_}));
  // Leaving the entry again changes nothing and says nothing.
  CheckTypedToolDirectory(window_, state_);
  TypeAndLeave(tool_);  // back to the tool folder: nothing to say either
  EXPECT_EQ(window_.ConsoleLines().size(), 1u);
  // A relative folder is taken from our working directory.
  state_.tool_directory = empty_;
  TypeAndLeave("tool");
  EXPECT_EQ(state_.tool_directory, "tool");
  EXPECT_EQ(window_.ConsoleLines().back(), "vorlax is used from: " + tool_);
}

TEST_F(ToolFolderTest, AnEmptyTypedFolderMeansPath) {
  const char* path = getenv("PATH");
  const std::string saved = path ? path : "";
  state_.tool_directory = tool_;
  state_.devices = {{"PIC16F628A", 18, "PIC16"}};
  setenv("PATH", (dir_.path() + "/empty").c_str(), 1);
  TypeAndLeave("");
  EXPECT_EQ(state_.tool_directory, tool_);
  setenv("PATH", (dir_.path() + "/tool").c_str(), 1);
  TypeAndLeave("x");  // another text in between, so that "" is new again
  TypeAndLeave("");
  setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(state_.tool_directory, "");
  EXPECT_EQ(window_.ConsoleLines(),
            (Lines{"Not used, as PATH holds no vorlax.",
                   "Not used, as it holds no vorlax: " + dir_.path() + "/x/",
                   "vorlax is used from PATH."}));
}

TEST_F(ToolFolderTest, AFolderSetWhileTheDeviceListIsEmptyPointsAtTheSync) {
  struct Case {
    const char* what;
    std::function<void(RecordingWindow&, AppState&)> set;
  } cases[] = {
      {"typed",
       [this](RecordingWindow& window, AppState& state) {
         window.Type(kToolPathEntry, tool_);
         CheckTypedToolDirectory(window, state);
       }},
      {"chosen",
       [this](RecordingWindow& window, AppState& state) {
         window.chosen = {tool_};
         SelectToolDirectory(window, state);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingWindow window;
    AppState state;
    c.set(window, state);
    EXPECT_EQ(window.ConsoleLines(), (Lines{"vorlax is used from: " + tool_, kSyncHint}));
  }
  // A folder without the tool gets no hint: a sync would not find it either.
  window_.chosen = {empty_};
  SelectToolDirectory(window_, state_);
  EXPECT_EQ(window_.ConsoleLines(), (Lines{"The tool folder holds no vorlax: " + empty_}));
  EXPECT_EQ(state_.tool_directory, empty_);  // a chosen folder is taken as chosen
}

TEST_F(ToolFolderTest, WithNoFolderSetTheChooserOpensWhereTheFirstStartPoints) {
  const std::string simulator = dir_.path() + "/tool/";
  const char* path = getenv("PATH");
  const std::string saved = path ? path : "";
  setenv("PATH", (dir_.path() + "/empty").c_str(), 1);
  const struct {
    std::string tool_directory;
    std::string simulator_folder;
    std::string start;
  } cases[] = {
      {".", simulator, simulator},  // no tool in our working directory
      {"", simulator, simulator},   // none on PATH either
      {".", "", "./"},              // nothing installed: where the tool directory is
      {empty_, simulator, empty_},  // a folder the user set stays the start
      {"/opt/vorlax", simulator, "/opt/vorlax/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool_directory + " / " + c.simulator_folder);
    EXPECT_EQ(ToolFolderChooserStart(c.tool_directory, c.simulator_folder), c.start);
  }
  // With the tool in our working directory, "." is where it opens.
  dir_.Write("vorlax", "#!/bin/sh\n", 0755);
  EXPECT_EQ(ToolFolderChooserStart(".", simulator), "./");
  // The chooser of "Select" asks for it.
  state_.simulator_folder = simulator;
  state_.tool_directory = "";
  SelectToolDirectory(window_, state_);
  ASSERT_EQ(window_.chooser_requests.size(), 1u);
  EXPECT_EQ(window_.chooser_requests[0].preset, simulator);
  setenv("PATH", saved.c_str(), 1);
}

TEST_F(ToolFolderTest, AChosenFolderBecomesTheToolDirectoryAndTheEntrysText) {
  const struct {
    const char* what;
    std::string before;
    std::string preset;
    std::string chosen;
    std::string after;
  } cases[] = {
      {"chosen", "/opt/vorlax", "/opt/vorlax/", "/some/dir", "/some/dir/"},
      {"cancelled", "/opt/vorlax/", "/opt/vorlax/", "", "/opt/vorlax/"},
      {"no directory yet", "", "", "/x", "/x/"},
      {"Greek", "/opt/", "/opt/", "/\xCE\xA9", "/\xCE\xA9/"},
      {"no UTF-8", "/opt/", "/opt/", "/caf\xE9", "/caf\xE9/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingWindow window;
    state_.tool_directory = c.before;
    window.SetText(kToolPathEntry, c.before);
    window.chosen = {c.chosen};
    SelectToolDirectory(window, state_);
    ASSERT_EQ(window.chooser_requests.size(), 1u);
    EXPECT_EQ(window.chooser_requests[0].mode, ChooserMode::kFolder);
    EXPECT_EQ(window.chooser_requests[0].preset, c.preset);
    EXPECT_EQ(state_.tool_directory, c.after);
    EXPECT_EQ(window.Text(kToolPathEntry), DisplayForm(c.after));
  }
}

}  // namespace
}  // namespace vorlax
