// SPDX-License-Identifier: GPL-2.0-or-later
// Copying and saving the console's text against the recording window: UTF-8 out, the chooser
// that asks before replacing, a file replaced whole (a link at its name replaced, not written
// through), and a file that cannot be written named with the reason.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "control/console_export.h"
#include "../support/recording_window.h"

namespace vorlax {
namespace {

using testing::RecordingWindow;
using testing::ScratchDirectory;

// Fills the window's console with two finished lines and an open third one, so each test exports
// non-ASCII text and an end without a line break.
class ConsoleExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.AppendLine("Searching for vorlax ...");
    // The literal is cut before the "e" because a hex escape takes in every hex digit that
    // follows: "\x9Fe" would be one escape, not two characters.
    window_.AppendLine(
        "Gr\xC3\xB6\xC3\x9F"
        "e \xE2\x82\xAC \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
    // Added as text rather than as a line, so the expected export ends in "open" with no newline.
    window_.AppendText("open");
  }
  ScratchDirectory dir_;
  RecordingWindow window_;
};

const char* const kUtf8Console =
    "Searching for vorlax ...\nGr\xC3\xB6\xC3\x9F"
    "e \xE2\x82\xAC \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\nopen";

TEST_F(ConsoleExportTest, CopyAllGivesTheClipboardTheConsoleAsUtf8) {
  CopyConsole(window_);
  EXPECT_EQ(window_.clipboard, kUtf8Console);
}

TEST_F(ConsoleExportTest, SaveAsWritesTheChosenFileWhole) {
  const struct {
    const char* what;
    const char* name;
    // Puts in place what is at the name before the save. The 10000 bytes of old.txt outrun the
    // console's text, so a file overwritten without being cut would still show a tail of x.
    std::function<void(const ScratchDirectory&)> make;
  } cases[] = {
      {"a new file", "new.txt", [](const ScratchDirectory&) {}},
      {"a longer file replaced", "old.txt",
       [](const ScratchDirectory& dir) { dir.Write("old.txt", std::string(10000, 'x')); }},
      {"a link replaced, its target kept", "link.txt",
       [](const ScratchDirectory& dir) {
         dir.Write("target.txt", "keep me");
         // A failed ASSERT leaves only this lambda, not the test, and it compiles here because the
         // lambda returns nothing.
         ASSERT_EQ(
             symlink((dir.path() + "/target.txt").c_str(), (dir.path() + "/link.txt").c_str()), 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.make(dir_);
    window_.chosen = {dir_.path() + "/" + c.name};
    // The requests pile up in the shared window; without this the count of one below would fail
    // from the second case on.
    window_.chooser_requests.clear();
    SaveConsole(window_);
    ASSERT_EQ(window_.chooser_requests.size(), 1u);
    EXPECT_EQ(window_.chooser_requests[0].mode, ChooserMode::kSave);
    EXPECT_EQ(window_.chooser_requests[0].title, kSaveConsoleTitle);
    EXPECT_TRUE(window_.chooser_requests[0].confirm_overwrite);
    EXPECT_EQ(dir_.Read(c.name), kUtf8Console);
    struct stat info;
    // lstat looks at the name itself. stat would follow a link that was still there and report its
    // target as a regular file.
    ASSERT_EQ(lstat((dir_.path() + "/" + c.name).c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
  }
  EXPECT_EQ(dir_.Read("target.txt"), "keep me");
  EXPECT_TRUE(window_.Calls("message").empty());
}

TEST_F(ConsoleExportTest, SaveAsCancelledWritesNothing) {
  window_.chosen = {""};
  SaveConsole(window_);
  EXPECT_TRUE(window_.Calls("message").empty());
  EXPECT_EQ(window_.clipboard, "");
}

// Two ways to fail: the parent folder is missing, or the name is already taken by a folder.
TEST_F(ConsoleExportTest, AFileThatCannotBeWrittenIsNamedWithTheReason) {
  mkdir((dir_.path() + "/a folder").c_str(), 0755);
  for (const std::string name : {"missing/log.txt", "a folder"}) {
    SCOPED_TRACE(name);
    // A window for each name, so the single message counted below belongs to this save.
    RecordingWindow window;
    window.AppendLine("text");
    window.chosen = {dir_.path() + "/" + name};
    SaveConsole(window);
    const auto messages = window.Calls("message");
    ASSERT_EQ(messages.size(), 1u);
    const std::string start =
        "message Error!: The console could not be saved as \"" + dir_.path() + "/" + name + "\": ";
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(messages[0].rfind(start, 0), 0u) << messages[0];
    // The reason's wording is left open; only that some text follows the colon is checked.
    EXPECT_GT(messages[0].size(), start.size());
  }
}

}  // namespace
}  // namespace vorlax
