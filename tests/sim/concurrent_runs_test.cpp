// SPDX-License-Identifier: GPL-2.0-or-later
// Concurrent runs of the vorlax binary against one state file in the user's state directory:
// every run changes its own socket, so a lost update shows as a socket that still holds an
// earlier round's chip or data, and a half-written file shows as one that no longer parses.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "sim_process.h"
#include "sim_state.h"

namespace {

using sim_test::HexRecordLine;
using sim_test::ReadFile;
using sim_test::ScratchDir;
using sim_test::StartVorlax;
using sim_test::WriteFile;
using vorlax_sim::SimState;
using vorlax_sim::SocketState;

const char kEnd[] = ":00000001FF\n";

// One run of a round: what it is given and where its output goes.
struct PlannedRun {
  std::vector<std::string> args;
  std::string log_prefix;
  pid_t pid = -1;
};

class ConcurrentRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* knob :
         {"VORLAX_SIM_DELAY_MS", "VORLAX_SIM_EXTRA_LINES", "VORLAX_SIM_FAULT", "VORLAX_SIM_ARGLOG"})
      unsetenv(knob);
  }
  ScratchDir work_;
  ScratchDir logs_;
  ScratchDir state_home_;
};

// The chip a socket must hold after round r, with the first program cells it was given
// (empty: erased, as --sim-insert leaves it).
struct Expected {
  const char* socket;
  const char* device;
  std::vector<uint32_t> first_cells;
};

std::vector<Expected> ExpectedAfter(unsigned round) {
  return {
      {"8", "PIC12F675", {round}},
      {"14", round % 2 ? "PIC16F684" : "PIC16F688", {}},
      {"18", "PIC16F628A", {0x1000 + round}},
      {"28", "PIC18F2550", {round & 0xFF, 0x5A}},
      {"40", "PIC16F877A", {0x2000 + round}},
      {"ICSP", round % 2 ? "PIC18F4550" : "PIC16F630", {}},
  };
}

TEST_F(ConcurrentRuns, NoUpdateIsLostAndTheStateAlwaysParses) {
  const std::string state_dir = state_home_.File("vorlaxgui");
  const std::string state_path = state_dir + "/vorlax-sim.ini";
  for (unsigned round = 1; round <= 200; ++round) {
    // Now and then the file or its directory is missing, so that several runs race to create
    // them.
    if (round % 10 == 1) std::filesystem::remove(state_path);
    if (round % 20 == 11) std::filesystem::remove_all(state_dir);
    std::vector<PlannedRun> runs;
    for (const Expected& e : ExpectedAfter(round)) {
      PlannedRun run;
      if (e.first_cells.empty()) {
        run.args = {"--sim-insert", e.device, "--SOCKET", e.socket};
      } else {
        std::vector<unsigned> bytes;
        if (std::string(e.socket) == "28") {
          bytes.assign(e.first_cells.begin(), e.first_cells.end());  // PIC18: a cell per byte
        } else {
          bytes = {e.first_cells[0] & 0xFF, e.first_cells[0] >> 8};
        }
        const std::string hex = logs_.File(std::string("in-") + e.socket + ".hex");
        WriteFile(hex, HexRecordLine(0, 0, bytes) + kEnd);
        run.args = {"--write", "--SOCKET", e.socket, "--IN", hex};
      }
      runs.push_back(run);
    }
    runs.push_back({{"--auto", "--SOCKET", "18"}, "", -1});  // a reader among the writers
    for (size_t i = 0; i < runs.size(); ++i) {
      runs[i].log_prefix = logs_.File("run" + std::to_string(i));
      runs[i].pid = StartVorlax(work_.path(), runs[i].args, runs[i].log_prefix, state_home_.path());
      ASSERT_GT(runs[i].pid, 0);
    }
    for (const PlannedRun& run : runs) {
      int status = 0;
      ASSERT_EQ(waitpid(run.pid, &status, 0), run.pid);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << "round " << round << ": " << run.args[0] << " " << run.args[3] << ": "
          << ReadFile(run.log_prefix + ".err");
      EXPECT_EQ(ReadFile(run.log_prefix + ".err"), "") << "round " << round;
    }

    SimState state;
    std::string error;
    ASSERT_TRUE(vorlax_sim::ParseState(ReadFile(state_path), state, error))
        << "round " << round << ": " << error;
    for (const Expected& e : ExpectedAfter(round)) {
      const SocketState& socket = *vorlax_sim::FindSocket(state, e.socket);
      ASSERT_NE(socket.device, nullptr) << "round " << round << " socket " << e.socket;
      ASSERT_STREQ(socket.device->name, e.device) << "round " << round << " socket " << e.socket;
      const std::vector<uint32_t>& program = socket.memory[0];
      const uint32_t erased = vorlax_sim::RegionsOf(*socket.device)[0].Erased();
      for (size_t i = 0; i < 4; ++i) {
        uint32_t expected = i < e.first_cells.size() ? e.first_cells[i] : erased;
        ASSERT_EQ(program[i], expected)
            << "round " << round << " socket " << e.socket << " cell " << i;
      }
    }
    // Each run's temporary file was renamed or removed: the state file stands alone, and
    // nothing was written where the runs ran.
    ASSERT_TRUE(std::filesystem::is_empty(work_.path())) << "round " << round;
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(state_dir)) {
      EXPECT_EQ(entry.path().filename(), "vorlax-sim.ini") << "round " << round;
      ++entries;
    }
    ASSERT_EQ(entries, 1u) << "round " << round;
  }
}

}  // namespace
