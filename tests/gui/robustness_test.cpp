// Hostile tools and hostile files: the program keeps working and loses nothing.
#include <gtk/gtk.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "app/app_state.h"
#include "app/application.h"
#include "app/widget_ids.h"
#include "app/widgets.h"
#include "gui_fixture.h"
#include "tool/command_line.h"
#include "tool/tool_runner.h"
#include "views/console_view.h"

namespace vorlax::testing {
namespace {

class RobustnessTest : public GuiTest {
 protected:
  void UseTool(const std::string& body) {
    WriteScript("vorlax", body);
    ToolDirectory() = dir_ + "/";
  }
  std::string LastLines(size_t count) const {
    std::string text;
    size_t n = Console().LineCount();
    for (size_t i = n > count ? n - count : 0; i < n; ++i) text += std::string(Console().Line(i)) + "|";
    return text;
  }
};

TEST_F(RobustnessTest, HundredMegabytesOfOutputAreAllShown) {
  BuildWindowOnly();
  // 1,310,720 lines of 79 letters and a line feed.
  UseTool("yes aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa | "
          "head -c 104857600\n");
  RunTool(CommandLine(""));
  // Every line; the empty open line after them is ended by the first closing line, the second
  // closing line ends another, and a new open line follows.
  EXPECT_EQ(Console().LineCount(), 1310720u + 3u);
  EXPECT_EQ(std::string(Console().Line(1310719)), std::string(79, 'a'));
}

TEST_F(RobustnessTest, BinaryAndZeroBytesPassIntoTheConsoleUnchanged) {
  BuildWindowOnly();
  UseTool("printf 'a\\000b\\377\\001c\\n'\n");
  RunTool(CommandLine(""));
  ASSERT_GE(Console().LineCount(), 1u);
  EXPECT_EQ(std::string(Console().Line(0)), std::string("a\0b\xff\x01" "c", 6));
}

TEST_F(RobustnessTest, OutputWithoutAnyLineFeedIsWrappedAt80) {
  BuildWindowOnly();
  UseTool("head -c 1000 /dev/zero | tr '\\000' x\n");
  RunTool(CommandLine(""));
  // 12 full lines of 80, one of 40 ended by the first closing line, one empty closing line.
  ASSERT_EQ(Console().LineCount(), 15u);
  EXPECT_EQ(Console().Line(11).size(), 80u);
  EXPECT_EQ(std::string(Console().Line(12)), std::string(40, 'x'));
}

TEST_F(RobustnessTest, ToolKilledBySignalEndsTheRun) {
  BuildWindowOnly();
  UseTool("echo before\nkill -9 $$\necho never\n");
  RunTool(CommandLine(""));
  EXPECT_EQ(LastLines(4), "before||||");
}

TEST_F(RobustnessTest, ChildKeepingThePipeOpenEndsTheRunWhenTheOutputEnds) {
  BuildWindowOnly();
  UseTool("echo early\n(sleep 1; echo late) &\nexit 0\n");
  auto start = std::chrono::steady_clock::now();
  RunTool(CommandLine(""));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  EXPECT_EQ(LastLines(5), "early|late||||");
}

// A tiny file system that is full when the program ends.
class FullDiskTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_EQ(mkdir("disk", 0755), 0);
    if (mount("tmpfs", "disk", "tmpfs", 0, "size=64k") != 0)
      GTEST_SKIP() << "cannot mount a small file system here: " << strerror(errno);
    mounted_ = true;
    ASSERT_EQ(chdir("disk"), 0);
  }
  void TearDown() override {
    if (mounted_) {
      if (chdir(dir_.c_str()) != 0) ADD_FAILURE() << "cannot leave the small file system";
      umount("disk");
    }
    GuiTest::TearDown();
  }
  bool mounted_ = false;
};

TEST_F(FullDiskTest, SettingsAndDatabaseKeepTheirContentWhenTheDiskIsFull) {
  const std::string settings = "[Misc]\nOwner = keep\n";
  const std::string database = "[PIC16]\nPIC16F84A = 18\n";
  WriteFile("vorlaxGUI.ini", settings);
  WriteFile("picDB.ini", database);
  StartProgram();
  SetText(kOwnerEntry, std::string(200, 'o'));
  for (int n = 0; n < 3000; ++n)
    App().devices.push_back(DeviceEntry{"PIC16F" + std::to_string(n) + std::string(40, 'x'), 18,
                                        "PIC16"});
  // Fill the rest of the disk.
  WriteFile("filler", std::string(64 * 1024, 'f'));
  ShutDownProgram();
  EXPECT_EQ(ReadFile("vorlaxGUI.ini").substr(0, settings.size()).empty(), false);
  EXPECT_EQ(ReadFile("picDB.ini"), database);
  std::string written = ReadFile("vorlaxGUI.ini");
  EXPECT_TRUE(written == settings || written.find("Owner = " + std::string(200, 'o')) !=
                                         std::string::npos)
      << "never a broken file: " << written;
}

}  // namespace
}  // namespace vorlax::testing
