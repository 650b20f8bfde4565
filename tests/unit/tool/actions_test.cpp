// SPDX-License-Identifier: GPL-2.0-or-later
// The device operations against a scripted tool and the recording window: what each row of the
// action table hands the tool from the window, and the steps of Read PIC in their order.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "base/app_state.h"
#include "base/messages.h"
#include "base/text.h"
#include "base/widget_ids.h"
#include "tool/action_table.h"
#include "tool/actions.h"
#include "tool/tool_runner.h"
#include "../../support/action_arguments.h"
#include "../../support/named_files.h"
#include "../../support/privileges.h"
#include "../support/recording_window.h"

namespace vorlax {
namespace {

using Lines = std::vector<std::string>;
using testing::RecordingWindow;
using testing::ScratchDirectory;
using testing::ToolEcho;

class ActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = getenv("PATH");
    old_path_ = path ? path : "";
    state_.devices = {{"PIC12F675", 8, "PIC12"},
                      {"PIC16F628", 18, "PIC16"},
                      {"PIC16F876A", 28, "PIC16"},
                      {"PIC16F690", 20, ""}};
    window_.ReplaceItems(kFamilyCombo, {"PIC12", "PIC16", ""});
    // The tool records its arguments, one a line, and writes the file after --OUT as a read
    // does.
    dir_.WriteTool("for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + dir_.path() +
                       "/args.txt'\nout=; for a in \"$@\"; do [ \"$out\" = --OUT ] && "
                       "printf ':00000001FF\\n' > \"$a\"; out=$a; done\necho 'tool ran'\n",
                   state_);
    // A stand-in "chown" first on PATH that records its arguments.
    mkdir((dir_.path() + "/bin").c_str(), 0755);
    dir_.Write("bin/chown",
               "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + dir_.path() +
                   "/chown.tmp'\nprintf '%s\\n' \"$2\" >> '" + dir_.path() + "/chown.log'\nmv '" +
                   dir_.path() + "/chown.tmp' '" + dir_.path() + "/chown.txt'\n",
               0755);
    setenv("PATH", (dir_.path() + "/bin:" + old_path_).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", old_path_.c_str(), 1); }

  void Select(const std::string& family, const std::string& type, const std::string& socket,
              bool force, const std::string& source) {
    window_.SetText(kFamilyCombo, family);
    std::vector<std::string> types;  // the family's devices, as the type list shows them
    for (const DeviceEntry& device : state_.devices)
      if (family.empty() || device.family == family) types.push_back(device.name);
    window_.ReplaceItems(kTypeCombo, types);
    window_.SetText(kTypeCombo, type);
    window_.SetText(kSocketCombo, socket);
    window_.SetState(kForceTypeCheck, force);
    window_.SetText(kSourceFileEntry, source);
  }
  void Press(int button) { PressAction(window_, state_, *ActionOfButton(button)); }
  void Read() { Press(kReadButton); }
  // "chown" runs detached: waits for its record with a generous deadline.
  bool WaitForChown() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (access((dir_.path() + "/chown.txt").c_str(), F_OK) != 0) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  ScratchDirectory dir_;
  RecordingWindow window_;
  AppState state_;
  std::string old_path_;
};

// Every row of the action table, pressed with each selection: the tool gets what the row takes
// from the window (the family switch from the family list, the type, the source file, the file
// chosen to read into). A row without steps of its own runs the tool and nothing else.
TEST_F(ActionsTest, EachActionHandsTheToolTheWindowsSelection) {
  const struct {
    const char* name;
    const char* family;
    const char* flag;  // what the family stands for on the command line
    const char* type;
    const char* socket;
    bool force;
    const char* source;
  } selections[] = {
      {"PIC16", "PIC16", "-F16", "PIC16F628", "28 Pin", false, "/tmp/a b.hex"},
      {"forced", "PIC16", "-F16", "PIC16F628", "18 Pin", true, "/tmp/a.hex"},
      {"PIC12", "PIC12", "-F10", "PIC12F675", "8 Pin", true, "/b.hex"},
      {"no type", "PIC16", "-F16", "", "40 Pin", false, ""},
      {"nothing selected", "", "", "", "", false, ""},
      {"empty family item", "", "", "PIC16F690", "ICSP", false, ""},
  };
  const std::string target = dir_.path() + "/read into.hex";
  for (const ActionRow& row : kActionTable) {
    SCOPED_TRACE(row.option);
    for (const auto& c : selections) {
      SCOPED_TRACE(c.name);
      unlink((dir_.path() + "/args.txt").c_str());
      window_.calls.clear();
      window_.chosen = {target};
      Select(c.family, c.type, c.socket, c.force, c.source);
      ASSERT_EQ(window_.Text(kTypeCombo), c.type);
      const std::string remembered = state_.settings.last_write_hex;
      PressAction(window_, state_, row);
      const ActionInputs inputs = test_support::Inputs(c.socket, c.flag, c.type, c.force, c.source);
      const std::string args = test_support::ExpectedActionArgumentLines(row, inputs, target);
      EXPECT_EQ(dir_.Read("args.txt"), args);
      if (row.steps) continue;
      // The command line, the output, then two empty lines that close the run; no box, no tab.
      EXPECT_EQ(window_.calls, (Lines{"line " + testing::ToolEchoOfLines(state_, args),
                                      "text tool ran\n", "line ", "line "}));
      EXPECT_EQ(state_.settings.last_write_hex, remembered);
    }
  }
}

TEST_F(ActionsTest, ReadChoosesRemembersRunsHandsOverShowsAndSwitchesInThatOrder) {
  const std::string target = dir_.path() + "/read out.hex";
  state_.settings.last_write_hex = "/before.hex";
  Select("PIC16", "PIC16F876A", "28 Pin", true, "/src.hex");
  window_.SetText(kOwnerEntry, "-R");  // refused: the hand-over says so in the console
  window_.SetState(kShowAfterReadCheck, 1);
  window_.chosen = {target};
  std::vector<std::string> remembered_during_run;
  window_.on_pump = [&] { remembered_during_run.push_back(state_.settings.last_write_hex); };
  Read();

  ASSERT_EQ(window_.chooser_requests.size(), 1u);
  EXPECT_EQ(window_.chooser_requests[0].mode, ChooserMode::kSave);
  EXPECT_TRUE(window_.chooser_requests[0].confirm_overwrite);  // an existing file: asked first
  EXPECT_EQ(window_.chooser_requests[0].preset, "/before.hex");
  EXPECT_EQ(window_.chooser_requests[0].active_filter, 1);
  ASSERT_FALSE(remembered_during_run.empty());
  EXPECT_EQ(remembered_during_run.front(), target);
  // Reading never forces the type.
  EXPECT_EQ(dir_.Read("args.txt"), "--read\n--SOCKET\n28\n-F16\n--OUT\n" + target + "\n");
  ASSERT_EQ(window_.calls.size(), 10u);
  EXPECT_EQ(window_.calls[0], "chooser Please select a File to read into!");
  EXPECT_EQ(window_.calls[1], "line " + testing::ToolEchoOfLines(state_, dir_.Read("args.txt")));
  EXPECT_EQ(window_.calls[2], "text tool ran\n");
  EXPECT_EQ(window_.calls[5].rfind("line The file keeps its owner: ", 0), 0u) << window_.calls[5];
  EXPECT_EQ(window_.calls[6], "tab read out.hex");
  // The file the tool wrote is checked as every HEX tab is.
  EXPECT_EQ(window_.calls[7].rfind("line read out.hex fills ", 0), 0u) << window_.calls[7];
  EXPECT_EQ(window_.calls[8], "mark tab 3");
  EXPECT_EQ(window_.calls[9], "current tab 3");
  EXPECT_EQ(window_.tabs.back().path, target);
}

TEST_F(ActionsTest, ReadHandsTheFileToAPlausibleOwnerAndKeepsTheTabWhenAsked) {
  const std::string target = dir_.path() + "/out.hex";
  window_.SetText(kOwnerEntry, "pi");
  window_.SetState(kShowAfterReadCheck, 0);
  window_.chosen = {target};
  Read();
  ASSERT_TRUE(WaitForChown());
  EXPECT_EQ(dir_.Read("chown.txt"), "-h\npi:pi\n" + target + "\n");
  EXPECT_EQ(window_.TabCount(), 4);
  EXPECT_EQ(window_.current_tab, kBurningTab);
  EXPECT_TRUE(window_.Calls("current tab").empty());
}

TEST_F(ActionsTest, ReadCancelledRunsNothingAndRemembersNothing) {
  state_.settings.last_write_hex = "/before.hex";
  Read();
  EXPECT_EQ(window_.calls, (Lines{"chooser Please select a File to read into!"}));
  EXPECT_EQ(access((dir_.path() + "/args.txt").c_str(), F_OK), -1);
  EXPECT_EQ(state_.settings.last_write_hex, "/before.hex");
}

TEST_F(ActionsTest, ReadGoesOnWhenTheToolIsMissing) {
  unlink((dir_.path() + "/vorlax").c_str());
  window_.SetState(kShowAfterReadCheck, 1);
  window_.chosen = {dir_.path() + "/never.hex"};
  Read();
  EXPECT_EQ(window_.calls,
            (Lines{"chooser Please select a File to read into!",
                   "line vorlax was looked for in: " + dir_.path() + "/",
                   "message Error!: The Program 'vorlax' can not be found! Please check your "
                   "Path!",
                   "tab never.hex", "current tab 3"}));
}

TEST_F(ActionsTest, ASourcePathInAnyScriptReachesTheToolWithItsBytes) {
  for (const test_support::NamedFile& named : test_support::NamesInScripts()) {
    SCOPED_TRACE(named.what);
    const std::string path = "/home/u" + named.name;
    // Given by the settings: the entry shows it (its display form where it is no UTF-8).
    state_.settings.last_source = path;
    Select("PIC16", "PIC16F628", "18 Pin", false, path);
    for (const ActionRow& row : kActionTable) {
      if (!UsesSourceFile(row)) continue;
      SCOPED_TRACE(row.option);
      unlink((dir_.path() + "/args.txt").c_str());
      PressAction(window_, state_, row);
      const std::string args = dir_.Read("args.txt");
      EXPECT_NE(args.find("--IN\n" + path + "\n"), std::string::npos) << args;
    }
    // Typed (a UTF-8 name can be typed): the typed text is the path.
    state_.settings.last_source = "/elsewhere.hex";
    if (IsUtf8(path)) {
      window_.Type(kSourceFileEntry, path);
      Press(kWriteButton);
      EXPECT_NE(dir_.Read("args.txt").find("--IN\n" + path + "\n"), std::string::npos);
    }
    EXPECT_TRUE(window_.Calls("message ").empty());
  }
  // Once the user has changed the entry, its text is the path.
  window_.Type(kSourceFileEntry, "/home/u/b.hex");
  Press(kWriteButton);
  EXPECT_NE(dir_.Read("args.txt").find("--IN\n/home/u/b.hex\n"), std::string::npos);
}

TEST_F(ActionsTest, AnOwnerInAnyScriptGoesToChownAsItIs) {
  const std::string target = dir_.path() + "/out.hex";
  const std::string cyrillic = "\xD0\xB4\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9";
  state_.settings.owner = cyrillic;
  window_.SetText(kOwnerEntry, state_.settings.owner);
  window_.chosen = {target};
  Read();
  ASSERT_TRUE(WaitForChown());
  EXPECT_EQ(dir_.Read("chown.txt"), "-h\n" + cyrillic + ":" + cyrillic + "\n" + target + "\n");
  EXPECT_TRUE(window_.Calls("message ").empty());
  unlink((dir_.path() + "/chown.log").c_str());

  // Typed by hand, in Polish: chown gets it whole (no "?" in place of the "Ł").
  unlink((dir_.path() + "/chown.txt").c_str());
  const std::string typed = "\xC5\x81ukasz";
  window_.Type(kOwnerEntry, typed);
  window_.chosen = {target};
  Read();
  ASSERT_TRUE(WaitForChown());
  EXPECT_EQ(dir_.Read("chown.txt"), "-h\n" + typed + ":" + typed + "\n" + target + "\n");
  EXPECT_TRUE(window_.Calls("message ").empty());
}

// The owner is changed only on what the tool wrote for us: a regular file of ours. A link at
// the target (one that the tool left, or any other) and another user's file keep their owner,
// and the console says why; the file is still shown.
TEST_F(ActionsTest, OnlyARegularFileOfOursIsHandedOver) {
  const bool root = geteuid() == 0;
  const struct {
    const char* label;
    std::function<void(const std::string& target)> plant;
    const char* why;
    bool needs_root;
  } cases[] = {
      {"a link of ours to a file of ours",
       [&](const std::string& target) {
         dir_.Write("elsewhere.hex", "");
         ASSERT_EQ(symlink((dir_.path() + "/elsewhere.hex").c_str(), target.c_str()), 0);
       },
       "it is a link", false},
      {"a file of another user's",
       [&](const std::string& target) {
         dir_.Write("t2.hex", "");
         ASSERT_EQ(chown(target.c_str(), test_support::kNobody, test_support::kNogroup), 0);
         ASSERT_EQ(chmod(target.c_str(), 0666), 0);
       },
       "it belongs to nobody", true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.needs_root && !root) continue;
    const std::string target = dir_.path() + "/t" + std::to_string(++n) + ".hex";
    c.plant(target);
    unlink((dir_.path() + "/chown.txt").c_str());
    window_.calls.clear();
    window_.SetText(kOwnerEntry, "pi");
    window_.chosen = {target};
    Read();
    EXPECT_EQ(window_.Calls("line The file keeps its owner: "),
              (Lines{std::string("line The file keeps its owner: ") + c.why + "."}));
    EXPECT_EQ(window_.tabs.back().path, target);
  }
  // Nothing reached chown: a start for any case would have left its record by the end of the
  // next hand-over, which goes through.
  const std::string fine = dir_.path() + "/fine.hex";
  window_.chosen = {fine};
  Read();
  ASSERT_TRUE(WaitForChown());
  EXPECT_EQ(dir_.Read("chown.log"), "pi:pi\n");
}

// Another user's link at the read target is not written through: the tool does not run, the
// link's target keeps its content and owner, no tab opens, and the console says whose link it
// is.
TEST_F(ActionsTest, AReadTargetThatIsAnotherUsersLinkIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
  const std::string secret = dir_.Write("secret", "root only\n", 0600);
  const std::string target = dir_.path() + "/planted.hex";
  ASSERT_EQ(symlink(secret.c_str(), target.c_str()), 0);
  ASSERT_EQ(lchown(target.c_str(), test_support::kNobody, test_support::kNogroup), 0);
  window_.SetText(kOwnerEntry, "pi");
  window_.chosen = {target};
  const int tabs = window_.TabCount();
  std::vector<std::string> messages;
  SetMessageConsole([&messages](std::string_view line) { messages.emplace_back(line); });
  Read();
  SetMessageConsole(nullptr);
  EXPECT_EQ(access((dir_.path() + "/args.txt").c_str(), F_OK), -1) << "the tool ran";
  EXPECT_EQ(dir_.Read("secret"), "root only\n");
  EXPECT_EQ(window_.TabCount(), tabs);
  EXPECT_TRUE(window_.Calls("line ").empty());
  EXPECT_EQ(messages,
            (Lines{"vorlaxgui: " + target + " is a link of nobody's: nothing is read into it."}));
  EXPECT_EQ(access((dir_.path() + "/chown.log").c_str(), F_OK), -1);
}

}  // namespace
}  // namespace vorlax
