// SPDX-License-Identifier: GPL-2.0-or-later
// Where the simulator keeps its state: beside itself when the directory it runs in holds a
// state file (the demo), else in the user's state directory, so that an installed simulator
// works for a user who may not write where it is installed.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sim_process.h"

namespace {

using sim_test::ReadFile;
using sim_test::RunOptions;
using sim_test::RunResult;
using sim_test::RunVorlax;
using sim_test::RunVorlaxWith;
using sim_test::ScratchDir;

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  return names;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(StateLocation, WorkingDirectoryWithAStateFileElseTheUserStateDirectory) {
  const struct {
    const char* what;
    bool state_file_here;
    std::vector<std::string> env;  // "ROOT" stands for the scratch directory
    const char* state_file;        // where the state must end up, under the scratch directory
  } cases[] = {
      {"XDG_STATE_HOME",
       false,
       {"HOME=ROOT/home", "XDG_STATE_HOME=ROOT/xdg"},
       "xdg/vorlaxgui/vorlax-sim.ini"},
      {"HOME alone", false, {"HOME=ROOT/home"}, "home/.local/state/vorlaxgui/vorlax-sim.ini"},
      // The base directory rules ignore a relative XDG_STATE_HOME.
      {"relative XDG_STATE_HOME",
       false,
       {"HOME=ROOT/home", "XDG_STATE_HOME=xdg"},
       "home/.local/state/vorlaxgui/vorlax-sim.ini"},
      {"state file here",
       true,
       {"HOME=ROOT/home", "XDG_STATE_HOME=ROOT/xdg"},
       "run/vorlax-sim.ini"},
  };
  for (const auto& c : cases) {
    ScratchDir root;
    const std::string run = root.File("run");
    std::filesystem::create_directories(run);
    std::filesystem::create_directories(root.File("home"));
    if (c.state_file_here) sim_test::PlaceEmptyStateFile(run);
    std::vector<std::string> env;
    for (std::string entry : c.env) {
      const size_t at = entry.find("ROOT");
      if (at != std::string::npos) entry.replace(at, 4, root.path());
      env.push_back(entry);
    }
    RunResult inserted = RunVorlax(run, {"--sim-insert", "PIC16F684", "--SOCKET", "14"}, env);
    ASSERT_EQ(inserted.status, 0) << c.what << ": " << inserted.err;
    // The next run finds what the first one saved.
    RunResult found = RunVorlax(run, {"--auto", "--SOCKET", "14"}, env);
    EXPECT_TRUE(Contains(found.out, "detected Type: PIC16F684 ")) << c.what << ": " << found.err;
    const std::string state = root.File(c.state_file);
    EXPECT_TRUE(Contains(ReadFile(state), "device = PIC16F684")) << c.what << ": " << state;
    if (!c.state_file_here) {
      EXPECT_TRUE(Entries(run).empty()) << c.what << ": written where it ran";
      struct stat info;
      ASSERT_EQ(stat(std::filesystem::path(state).parent_path().c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 0777, 0700u) << c.what << ": the state directory is private";
      EXPECT_FALSE(std::filesystem::exists(root.File("xdg")) && !Contains(c.state_file, "xdg"))
          << c.what;
    } else {
      EXPECT_FALSE(std::filesystem::exists(root.File("xdg"))) << c.what;
      EXPECT_FALSE(std::filesystem::exists(root.File("home/.local"))) << c.what;
    }
  }
}

// An installed simulator: a directory only its owner may write, the program in it, run there by
// a user with a home of their own. As root the run goes to an unprivileged user; otherwise the
// directory is made read-only for its owner, who then stands for that user.
TEST(StateLocation, InstalledSimulatorWorksForAUserWhoCannotWriteWhereItIs) {
  ScratchDir root;
  const std::string prefix = root.File("libexec");
  const std::string home = root.File("home");
  std::filesystem::create_directories(prefix);
  std::filesystem::create_directories(home);
  std::filesystem::copy_file(SIM_BINARY, prefix + "/vorlax");
  ASSERT_EQ(chmod(prefix.c_str(), 0755), 0);
  RunOptions options;
  options.program = prefix + "/vorlax";
  options.env = {"HOME=" + home};
  const uid_t nobody = 65534;
  if (geteuid() == 0) {
    ASSERT_EQ(chown(home.c_str(), nobody, nobody), 0);
    ASSERT_EQ(chmod(root.path().c_str(), 0755), 0);
    options.wrapper = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  } else {
    ASSERT_EQ(chmod(prefix.c_str(), 0555), 0);
  }
  const std::string hex = home + "/blink.hex";
  sim_test::WriteFile(hex, sim_test::HexRecordLine(0, 0, {0x83, 0x16}) + ":00000001FF\n");
  ASSERT_EQ(chmod(hex.c_str(), 0644), 0);
  RunResult written = RunVorlaxWith(prefix, {"--write", "--SOCKET", "18", "--IN", hex}, options);
  EXPECT_EQ(written.status, 0) << written.err;
  RunResult compared = RunVorlaxWith(prefix, {"--compare", "--SOCKET", "18", "--IN", hex}, options);
  EXPECT_EQ(compared.status, 0) << compared.out << compared.err;
  EXPECT_EQ(Entries(prefix), std::vector<std::string>{"vorlax"});
  const std::string state = home + "/.local/state/vorlaxgui/vorlax-sim.ini";
  struct stat info;
  ASSERT_EQ(stat(state.c_str(), &info), 0) << "no state file at " << state;
  if (geteuid() == 0) {
    EXPECT_EQ(info.st_uid, nobody);
  }
  chmod(prefix.c_str(), 0755);
}

}  // namespace
