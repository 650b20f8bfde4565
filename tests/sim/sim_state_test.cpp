// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the socket state file: defaults, the compact memory rows surviving a save and a
// load, and the faults of a hand-edited file being reported instead of guessed around.
#include "sim_state.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "sim_process.h"

namespace vorlax_sim {
namespace {

// A null name in the table stands for a socket that must exist but be empty. For the others the
// chip is also checked against its socket, so that the defaults cannot break the fitting rule.
TEST(SimState, DefaultsPutCommonChipsInFourSockets) {
  SimState state = DefaultState();
  ASSERT_EQ(state.sockets.size(), 6u);
  struct {
    const char* socket;
    const char* device;
  } expected[] = {{"8", "PIC12F675"},   {"14", nullptr},      {"18", "PIC16F628A"},
                  {"28", "PIC18F2550"}, {"40", "PIC16F877A"}, {"ICSP", nullptr}};
  for (const auto& e : expected) {
    const SocketState* socket = FindSocket(state, e.socket);
    ASSERT_NE(socket, nullptr);
    if (e.device) {
      ASSERT_NE(socket->device, nullptr) << e.socket;
      EXPECT_STREQ(socket->device->name, e.device);
      EXPECT_TRUE(FitsSocket(*socket->device, e.socket));
    } else {
      EXPECT_EQ(socket->device, nullptr) << e.socket;
    }
  }
}

TEST(SimState, SavedStateLoadsBackWithMemoryAndFlags) {
  SimState state = DefaultState();
  SocketState& socket = *FindSocket(state, "18");
  socket.memory[0][0] = 0x2805;
  // The last of the 2048 program cells, index 0x7FF. It falls in the row that starts at 0x7F0, so
  // that row has to be written although its other cells are erased.
  socket.memory[0][2047] = 0x0000;
  socket.memory[2][5] = 0x42;
  socket.code_protected = true;
  socket.revision = "11";
  // Inserting the device comes before the write to its memory, because an empty socket has no
  // cells to write to.
  InsertDevice(*FindSocket(state, "ICSP"), *FindDevice("dsPIC33FJ128GP802"));
  // This value needs more than 16 bits, so it shows that wide cells are not cut to four digits.
  FindSocket(state, "ICSP")->memory[0][100] = 0x123456;

  std::string text = FormatState(state);
  // Only rows that hold something are written.
  EXPECT_NE(text.find("program 0000 = 2805 3FFF"), std::string::npos) << text;
  EXPECT_NE(text.find("program 07F0 ="), std::string::npos);
  // The row at 0x10 holds only erased cells and is left out. The load must fill it in again, which
  // the comparison of the whole memory below proves.
  EXPECT_EQ(text.find("program 0010 ="), std::string::npos);

  SimState back;
  std::string error;
  ASSERT_TRUE(ParseState(text, back, error)) << error;
  // Sockets are compared by position, so loading must also keep their order. Devices are compared
  // as pointers: the loaded state has to refer to the same device entry, not to a copy of equal
  // content.
  for (size_t i = 0; i < state.sockets.size(); ++i) {
    EXPECT_EQ(back.sockets[i].device, state.sockets[i].device) << i;
    EXPECT_EQ(back.sockets[i].memory, state.sockets[i].memory) << i;
    EXPECT_EQ(back.sockets[i].code_protected, state.sockets[i].code_protected) << i;
  }
  EXPECT_EQ(FindSocket(back, "18")->revision, "11");
}

TEST(SimState, HandEditedDeviceLineInsertsAnErasedChip) {
  SimState state;
  std::string error;
  // With no memory lines the device line alone has to size the memory and fill it: 2048 program
  // cells, each 0x3FFF, the erased value of a 14-bit word.
  ASSERT_TRUE(ParseState("[socket 14]\ndevice = PIC16F684\n[end]\n", state, error)) << error;
  const SocketState& socket = *FindSocket(state, "14");
  ASSERT_NE(socket.device, nullptr);
  EXPECT_STREQ(socket.device->name, "PIC16F684");
  EXPECT_EQ(socket.memory[0].size(), 2048u);
  EXPECT_EQ(socket.memory[0][0], 0x3FFFu);
  // The default state has a chip in this socket, so a null device shows that parsing does not
  // start from the defaults.
  EXPECT_EQ(FindSocket(state, "18")->device, nullptr);  // sockets not in the file are empty
}

TEST(SimState, CorruptFilesAreRejectedWithTheLine) {
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {"[socket 19]\n", "line 1: unknown group"},
      {"[socket 18\n", "line 1: group header without ']'"},
      {"device = PIC16F628A\n", "line 1: entry before the first socket group"},
      {"[socket 18]\ndevice = PIC99Z\n", "line 2: unknown device"},
      {"[socket 18]\ndevice = PIC16F628A\nprogram 0800 = 3FFF\n", "line 3: program cell"},
      {"[socket 18]\ndevice = PIC16F628A\nprogram 0000 = 4000\n", "line 3: bad cell value"},
      {"[socket 18]\ndevice = PIC16F628A\nprogram 00G0 = 0000\n", "line 3: bad cell index"},
      {"[socket 18]\ndevice = PIC16F628A\nflash 0000 = 0000\n", "line 3: PIC16F628A has no"},
      {"[socket 18]\nprogram 0000 = 0000\n", "line 2: memory line without a device"},
      {"[socket 18]\ndevice = PIC16F628A\nprotected = maybe\n", "line 3: protected must be"},
      {"[socket 18]\n[socket 18]\n", "line 2: socket 18 given twice"},
      {"[socket 18]\nnonsense\n", "line 2: expected"},
      // Cut off in the middle of the last line, which would still parse as a shorter value.
      {"[socket 18]\ndevice = PIC16F628A\nprogram 0000 = 3FFF 00", "line 3: cut off"},
      {"[socket 18]\ndevice = PIC16F628A", "line 2: cut off"},
      // Cut at a line boundary: every line is whole, the end record is missing.
      {"[socket 18]\ndevice = PIC16F628A\n", "line 3: cut off (no end record [end])"},
      {"", "line 1: cut off (no end record"},
      {"[socket 18]\n[end]\n[socket 28]\n", "line 3: text after the end record"},
      {"[end]\n[end]\n", "line 2: text after the end record"},
  };
  for (const Case& c : cases) {
    SimState state;
    std::string error;
    EXPECT_FALSE(ParseState(c.text, state, error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
  }
}

// A state file cut at any line boundary still parses line by line, but would lose the sockets
// after the cut: only the whole file is accepted.
TEST(SimState, FileCutAtAnyLineBoundaryIsRefused) {
  SimState state = DefaultState();
  FindSocket(state, "40")->memory[0][3] = 0x1234;
  const std::string text = FormatState(state);
  SimState back;
  std::string error;
  // The uncut text has to parse first, so that the refusals below can come only from the cut.
  ASSERT_TRUE(ParseState(text, back, error)) << error;
  int cuts = 0;
  // Each cut keeps its line feed, so the last line left is whole and only the missing end record
  // can give it away. The loop relies on the text ending in a line feed and stops there, before
  // the uncut text would be tried.
  for (size_t end = text.find('\n'); end + 1 < text.size(); end = text.find('\n', end + 1)) {
    ++cuts;
    EXPECT_FALSE(ParseState(text.substr(0, end + 1), back, error)) << "cut after byte " << end;
    EXPECT_NE(error.find("cut off"), std::string::npos) << error;
  }
  // Guards against a loop that ran hardly at all and so proved nothing.
  EXPECT_GT(cuts, 10);
}

TEST(SimState, SaveReplacesTheFileKeepsItsModeAndLeavesNoTemporary) {
  sim_test::ScratchDir dir;
  const std::string path = dir.File("vorlax-sim.ini");
  SimState state;
  bool created = false;
  std::string error;
  {
    // This object ends with the block, so the load further down goes through a new one and sees
    // only what reached the disk.
    StateFile file;
    ASSERT_TRUE(file.Open(path, error)) << error;
    ASSERT_TRUE(file.Load(state, created, error)) << error;
    // No file was there, so the load succeeds with the default state and says so through this
    // flag. Socket 18 still holding its chip at the end rests on those defaults.
    EXPECT_TRUE(created);
    ASSERT_TRUE(file.Save(state, error)) << error;
    // Changed between the two saves: a replacement file made with default permissions would lose
    // the 0640, which the second save has to carry over.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    // Makes the second save differ from the first, so that the reload can tell which of them is on
    // disk.
    FindSocket(state, "8")->device = nullptr;
    // A second save within one run replaces the file the first save made.
    ASSERT_TRUE(file.Save(state, error)) << error;
  }
  StateFile again;
  SimState back;
  ASSERT_TRUE(again.Open(path, error)) << error;
  ASSERT_TRUE(again.Load(back, created, error)) << error;
  EXPECT_FALSE(created);
  EXPECT_EQ(FindSocket(back, "8")->device, nullptr);
  EXPECT_NE(FindSocket(back, "18")->device, nullptr);
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // The mask drops the file type bits from st_mode and keeps the permissions and special bits.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename());
  // The listing has to match exactly, so any helper file left beside the state file by either save
  // fails the test.
  EXPECT_EQ(names, std::vector<std::string>{"vorlax-sim.ini"});
  StateFile nowhere;
  // Opening does not create missing directories: a path through one is an error.
  EXPECT_FALSE(nowhere.Open(dir.File("no-such-dir/vorlax-sim.ini"), error));
}

TEST(SimState, OnlyARegularFileIsAStateFile) {
  sim_test::ScratchDir dir;
  const std::string fifo = dir.File("fifo.ini");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const std::string directory = dir.File("directory.ini");
  std::filesystem::create_directory(directory);
  const std::string link = dir.File("link.ini");
  // The link leads to the FIFO, so it is refused for its target. The expected message is the same
  // as for the FIFO itself.
  std::filesystem::create_symlink(fifo, link);
  for (const std::string& path : {fifo, directory, link}) {
    StateFile file;
    std::string error;
    // The refusal has to come from Open, before any load or save could touch the path.
    EXPECT_FALSE(file.Open(path, error)) << path;
    EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace vorlax_sim
