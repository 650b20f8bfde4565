// SPDX-License-Identifier: GPL-2.0-or-later
// Settled changes of followed files against the recording window: which files are followed,
// tabs reloaded in place with their console line, files gone, changes that leave a file as it
// was read, and the automatic write (once per change, never for faulty records, only when on).
#include "control/file_changes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "base/app_state.h"
#include "base/widget_ids.h"
#include "control/hex_tab_handlers.h"
#include "models/hex_view.h"
#include "../support/recording_window.h"

namespace vorlax {
namespace {

using Lines = std::vector<std::string>;
using testing::RecordingWindow;
using testing::ScratchDirectory;

const std::string kGood = ":0400000000300028A4\n:00000001FF\n";
const std::string kOther = ":020000000102FB\n:00000001FF\n";
const std::string kFaulty = ":0400000000300028A5\n:00000001FF\n";

class FileChangesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tool counts its runs with the operation it was given.
    dir_.WriteTool("echo \"$1\" >> '" + dir_.path() + "/runs.txt'\n", state_);
    source_ = dir_.Write("blink.hex", kGood);
    TakeSourceFile(window_, state_, source_);
    window_.calls.clear();
  }
  Lines Runs() const {
    Lines runs;
    const std::string text = dir_.Read("runs.txt");
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      runs.push_back(text.substr(start, end - start));
    return runs;
  }
  void Change(const std::string& content) {
    // A rewrite within the same clock tick as the one before still differs in size or inode.
    const std::string fresh = dir_.Write("blink.hex.new", content);
    ASSERT_EQ(rename(fresh.c_str(), source_.c_str()), 0);
  }

  ScratchDirectory dir_;
  RecordingWindow window_;
  AppState state_;
  std::string source_;
};

TEST_F(FileChangesTest, TheSourceFileAndEveryHexTabAreFollowed) {
  const std::string other = dir_.Write("other.hex", kGood);
  ShowHexFile(window_, other);
  EXPECT_EQ(FollowedFiles(window_), (std::set<std::string>{source_, other}));
  window_.SetText(kSourceFileEntry, "/typed/by/hand.hex");
  EXPECT_EQ(FollowedFiles(window_), (std::set<std::string>{source_, other, "/typed/by/hand.hex"}));
  window_.RemoveTab(kFirstHexTab);
  window_.SetText(kSourceFileEntry, "");
  EXPECT_EQ(FollowedFiles(window_), (std::set<std::string>{other}));
}

TEST_F(FileChangesTest, AChangedFileIsReloadedInPlaceAndChecked) {
  const std::string other = dir_.Write("other.hex", kGood);
  ShowHexFile(window_, other);
  window_.current_tab = kFirstHexTab + 1;
  window_.calls.clear();
  Change(kFaulty);
  TakeFileChanges(window_, state_, {source_});
  EXPECT_EQ(window_.calls,
            (Lines{"line blink.hex changed on disk: reloaded in its tab", "reload tab 3",
                   "line blink.hex:1: checksum 0xA5, the record's bytes need 0xA4",
                   "line blink.hex fills no addresses (0 data bytes)", "mark tab 3"}));
  EXPECT_EQ(window_.tabs[kFirstHexTab].marked, (std::vector<LineSpan>{{0, 0}}));
  EXPECT_EQ(window_.current_tab, kFirstHexTab + 1);
  EXPECT_TRUE(Runs().empty()) << "automatic write is off";
  // Taken again, the same change is no change.
  window_.calls.clear();
  TakeFileChanges(window_, state_, {source_});
  EXPECT_TRUE(window_.calls.empty());
}

TEST_F(FileChangesTest, AFileAsItWasReadIsNoChange) {
  // What the tab shows was read after the change (a read from the PIC into the file, say).
  TakeFileChanges(window_, state_, {source_});
  EXPECT_TRUE(window_.calls.empty());
  // So is a file no longer followed.
  window_.SetText(kSourceFileEntry, "");
  window_.RemoveTab(kFirstHexTab);
  window_.calls.clear();
  Change(kOther);
  TakeFileChanges(window_, state_, {source_});
  EXPECT_TRUE(window_.calls.empty());
}

TEST_F(FileChangesTest, AFileGoneGetsALineAndItsTabStays) {
  ASSERT_EQ(unlink(source_.c_str()), 0);
  TakeFileChanges(window_, state_, {source_});
  EXPECT_EQ(window_.calls, Lines{"line blink.hex is gone from disk; its tab stays"});
  EXPECT_EQ(window_.TabCount(), kFirstHexTab + 1);
  // Back again, it is reloaded.
  window_.calls.clear();
  Change(kOther);
  TakeFileChanges(window_, state_, {source_});
  EXPECT_EQ(window_.Calls("reload"), Lines{"reload tab 3"});
}

TEST_F(FileChangesTest, WithAutomaticWriteEachChangeOfACorrectSourceWritesItOnce) {
  state_.auto_write = true;
  Change(kOther);
  // One change named twice (it settled again while the first was taken) writes once.
  TakeFileChanges(window_, state_, {source_, source_});
  EXPECT_EQ(Runs(), Lines{"--write"});
  const Lines lines = window_.ConsoleLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Automatic write of blink.hex"), lines.end());
  // Faulty records are never written automatically.
  Change(kFaulty);
  TakeFileChanges(window_, state_, {source_});
  EXPECT_EQ(Runs(), Lines{"--write"});
  EXPECT_EQ(window_.ConsoleLines().back(),
            "blink.hex is not written automatically: its records are not all correct");
  // Nor is a file without its end record, nor one gone.
  Change(":0400000000300028A4\n");
  TakeFileChanges(window_, state_, {source_});
  ASSERT_EQ(unlink(source_.c_str()), 0);
  TakeFileChanges(window_, state_, {source_});
  EXPECT_EQ(Runs(), Lines{"--write"});
  // A source without a tab is checked and written too; a tab of another file is not written.
  window_.RemoveTab(kFirstHexTab);
  const std::string other = dir_.Write("other.hex", kGood);
  ShowHexFile(window_, other);
  Change(kGood);
  dir_.Write("other.hex", kOther + "\n");
  TakeFileChanges(window_, state_, {other, source_});
  EXPECT_EQ(Runs(), (Lines{"--write", "--write"}));
}

}  // namespace
}  // namespace vorlax
