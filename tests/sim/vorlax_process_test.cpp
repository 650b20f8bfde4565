// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the vorlax binary as the front end runs it: a process in a scratch directory,
// checked through its output, its exit status, the files it writes and its state file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include "commands.h"
#include "device_memory.h"
#include "device_table.h"
#include "hex_file.h"
#include "sim_process.h"

namespace {

using sim_test::HexRecordLine;
using sim_test::Lines;
using sim_test::Messages;
using sim_test::ReadFile;
using sim_test::RunResult;
using sim_test::RunVorlax;
using sim_test::ScratchDir;
using sim_test::WriteFile;

// The Intel HEX end record: no data bytes, address 0, type 01. Its bytes 00 00 00 01 and the
// checksum FF add up to 0x100, so zero in the low byte. A test that wants a file without an end
// leaves it off.
const char kEnd[] = ":00000001FF\n";

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Whether one of the messages of a stream holds the text, also where the message was broken
// over lines.
bool MessageSays(const std::string& stream, const std::string& part) {
  for (const std::string& message : Messages(stream))
    if (Contains(message, part)) return true;
  return false;
}

// The fields of a line split at every single blank, as the front end splits a detection line.
std::vector<std::string> BlankFields(const std::string& line) {
  // Starting with one empty field keeps fields.back() valid for the first character, and makes an
  // empty line give one empty field. Two blanks in a row give an empty field between them, so a
  // doubled blank in the detection line would shift the device name out of index 2.
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == ' ')
      fields.emplace_back();
    else
      fields.back() += c;
  }
  return fields;
}

// The family the front end derives from a listing line, and the switch it then sends.
std::string FrontEndFamily(const std::string& line) {
  // A K anywhere in the line counts, not just one in the device name. The two K families are
  // tested before the cut at the first F, which would turn PIC18F25K22 into plain PIC18. PIC16LF
  // parts become PIC16L, dsPIC30F2010 becomes dsPIC30, and a line without an F gives an empty
  // family.
  bool has_k = Contains(line, "K");
  if (Contains(line, "PIC18F") && has_k) return "PIC18FxxKxx";
  if (Contains(line, "PIC18LF") && has_k) return "PIC18LFxxKxx";
  size_t f = line.find('F');
  return f == std::string::npos ? "" : line.substr(0, f);
}

// The match is on the whole family, so PIC18 does not take the row of PIC18FxxKxx. An empty result
// means the family has no row, and the listing test then has no switch to check.
std::string FrontEndSwitch(const std::string& family) {
  const std::pair<const char*, const char*> table[] = {
      {"PIC10", "-F10"},   {"PIC12", "-F10"},        {"PIC16", "-F16"},         {"PIC16L", "-F16"},
      {"PIC18", "-F18"},   {"PIC18FxxKxx", "-F18K"}, {"PIC18LFxxKxx", "-F18J"}, {"PIC24", "-F24"},
      {"dsPIC30", "-F30"}, {"dsPIC33", "-F33"}};
  for (const auto& entry : table)
    if (family == entry.first) return entry.second;
  return "";
}

// The memory a HEX file gives a device, for comparing files by content.
vorlax_sim::DeviceMemory MemoryOf(const char* device_name, const std::string& hex_text) {
  std::vector<vorlax_sim::HexRecord> records;
  std::string error;
  // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
  // returns void. After a parse error the test goes on with whatever was read, and is already
  // marked as failed.
  EXPECT_TRUE(vorlax_sim::ParseIntelHex(hex_text, records, error)) << error;
  vorlax_sim::DeviceMemory memory;
  // The result of FindDevice is dereferenced at once, so callers must pass a name that is in the
  // device table.
  EXPECT_TRUE(
      vorlax_sim::MemoryFromHex(*vorlax_sim::FindDevice(device_name), records, memory, error))
      << error;
  return memory;
}

// A small PIC16F628A program: four words, a config word and one EEPROM byte.
std::string Pic16Program(unsigned config_high = 0x3F) {
  // HEX files count bytes while the chip counts words, so an address here is twice the word
  // address, with the low byte first: 0x400E is the config word at 0x2007 and 0x4200 the EEPROM at
  // 0x2100. The default config_high gives the config word 0x3F18; 0x1F gives 0x1F18, with bit 13
  // cleared.
  return HexRecordLine(0x0000, 0, {0x83, 0x16, 0x00, 0x30, 0x85, 0x00, 0x83, 0x12}) +
         HexRecordLine(0x400E, 0, {0x18, config_high}) + HexRecordLine(0x4200, 0, {0xAA, 0x00}) +
         kEnd;
}

// GoogleTest builds a new fixture for each test, so each one starts in its own scratch directory
// with an empty state file and no chip changed by another test. Within one test, the runs share
// what earlier runs saved there.
class VorlaxProcess : public ::testing::Test {
 protected:
  // The empty state file makes the simulator keep its state in the scratch directory. Without it
  // the state would go to the user's state directory, and State() would look in the wrong place.
  VorlaxProcess() { sim_test::PlaceEmptyStateFile(dir_.path()); }
  RunResult Run(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                const std::string& input = "") {
    // The input becomes the standard input of the process, from which the calibration and the
    // firmware update take their answers.
    return RunVorlax(dir_.path(), args, env, input);
  }
  std::string Path(const std::string& name) const { return dir_.File(name); }
  std::string State() const { return ReadFile(dir_.File("vorlax-sim.ini")); }
  ScratchDir dir_;
};

// A run without arguments counts as a request for help, not as an error: status 0, and nothing on
// standard error.
TEST_F(VorlaxProcess, NoArgumentsPrintsBannerAndUsage) {
  RunResult r = Run({});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Contains(r.out, "vorlax")) << r.out;
  EXPECT_TRUE(Contains(r.out, "usage:")) << r.out;
  EXPECT_EQ(r.err, "");
}

TEST_F(VorlaxProcess, ListingReadsAsTheFrontEndReadsIt) {
  RunResult r = Run({"--list"});
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.out.back(), '\n');
  std::vector<std::string> lines = Lines(r.out);
  // Two heading lines come before the devices, hence the offset of 2 in the count and the index
  // below. The device lines must follow in the order of AllDevices().
  ASSERT_GT(lines.size(), 2u);
  EXPECT_TRUE(Contains(lines[0], "Database"));
  const std::vector<vorlax_sim::DeviceInfo>& devices = vorlax_sim::AllDevices();
  ASSERT_EQ(lines.size(), 2 + devices.size());
  for (size_t i = 0; i < devices.size(); ++i) {
    const std::string& line = lines[2 + i];
    ASSERT_TRUE(line.rfind("PIC", 0) == 0 || line.rfind("dsPIC", 0) == 0) << line;
    EXPECT_FALSE(Contains(line, "Database")) << line;
    // The name ends at the first blank and must be exactly the one in the table.
    EXPECT_EQ(line.substr(0, line.find(' ')), devices[i].name);
    ASSERT_GE(line.size(), 4u);
    // The pin count takes the last three characters, padded on the left. std::stoi skips leading
    // blanks, so " 18" reads as 18. The character before these three must be a blank, or a digit
    // of another column could run into the number.
    std::string pins = line.substr(line.size() - 3);
    EXPECT_EQ(std::stoi(pins), devices[i].pins) << line;
    EXPECT_EQ(line[line.size() - 4], ' ') << line;
    // What the front end would send after a sync must be accepted for that device.
    std::string flag = FrontEndSwitch(FrontEndFamily(line));
    if (!flag.empty()) {
      std::vector<std::string> accepted = vorlax_sim::AcceptedSwitches(devices[i]);
      EXPECT_NE(std::find(accepted.begin(), accepted.end(), flag), accepted.end())
          << line << " would get " << flag;
    }
  }
}

// Nothing is inserted first, so these are the chips a simulator with an empty state file has in
// its sockets.
TEST_F(VorlaxProcess, AutoReportsTheDeviceInTheThirdField) {
  struct Case {
    const char* socket;
    const char* flag;
    const char* device;
  } cases[] = {{"8", "-F10", "PIC12F675"},
               {"18", "-F16", "PIC16F628A"},
               {"28", "-F18", "PIC18F2550"},
               {"40", "", "PIC16F877A"}};
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--auto", "--SOCKET", c.socket};
    // An empty flag is left out altogether; passing it on would hand the program an empty
    // argument.
    if (*c.flag) args.push_back(c.flag);
    RunResult r = Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    std::string detection;
    for (const std::string& line : Lines(r.out))
      if (Contains(line, "detected Type:")) detection = line;
    ASSERT_FALSE(detection.empty()) << r.out;
    std::vector<std::string> fields = BlankFields(detection);
    // Must hold before fields[2] is read. "detected Type: PIC16F877A ..." splits into "detected",
    // "Type:" and the name.
    ASSERT_GE(fields.size(), 3u);
    EXPECT_EQ(fields[2], c.device) << detection;
    // Takes the last three characters of the line, of which substr(1) keeps the last two. The
    // revision shown must be one the state file holds, so that it is not made up anew for each
    // detection.
    std::string revision = detection.substr(detection.size() - 3);
    EXPECT_TRUE(Contains(State(), "revision = " + revision.substr(1))) << detection;
    EXPECT_FALSE(Contains(r.err, "unknown"));
  }
}

// The cases are an empty socket, ICSP with nothing connected, a --SOCKET whose value is missing so
// that a switch follows it, and a PIC16 chip asked for as PIC18. All must fail in the same way,
// with no detection line that the front end could take for a find.
TEST_F(VorlaxProcess, AutoSaysUnknownOnStandardErrorForEmptySocketOrWrongFamily) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--auto", "--SOCKET", "14"},
        std::vector<std::string>{"--auto", "--SOCKET", "ICSP", "-F16"},
        std::vector<std::string>{"--auto", "--SOCKET", "-F16"},
        std::vector<std::string>{"--auto", "--SOCKET", "18", "-F18"}}) {
    RunResult r = Run(args);
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(Contains(r.err, "unknown")) << r.err;
    EXPECT_FALSE(Contains(r.out, "detected Type:")) << r.out;
  }
}

TEST_F(VorlaxProcess, WriteThenReadGivesTheSameMemory) {
  struct Case {
    const char* socket;
    const char* flag;
    const char* device;
    // Type 04 records set the upper 16 address bits. For the PIC18, 0x0030 leads to the config
    // bytes at 0x300000 and 0x00F0 to the EEPROM at 0xF00000. dsPIC files hold four bytes for each
    // instruction, the last one zero, at twice the device address: 0x01F00000 stands for the
    // config words at 0xF80000.
    std::string hex;
  } cases[] = {
      {"18", "-F16", "PIC16F628A", Pic16Program()},
      {"28", "-F18", "PIC18F2550",
       HexRecordLine(0, 0x04, {0, 0}) + HexRecordLine(0x0000, 0, {0x12, 0xEF, 0x00, 0xF0}) +
           HexRecordLine(0, 0x04, {0, 0x30}) + HexRecordLine(0x0000, 0, {0x24, 0x0E, 0x3F}) +
           HexRecordLine(0, 0x04, {0, 0xF0}) + HexRecordLine(0x0010, 0, {0x01, 0x02}) + kEnd},
      {"28", "-F30", "dsPIC30F2010",
       HexRecordLine(0x0000, 0, {0x00, 0x01, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00}) +
           HexRecordLine(0, 0x04, {0x01, 0xF0}) + HexRecordLine(0x0000, 0, {0x07, 0xC3, 0, 0}) +
           kEnd},
  };
  for (const Case& c : cases) {
    // Two cases share socket 28, so each puts its own chip in first instead of relying on what the
    // socket holds.
    ASSERT_EQ(Run({"--sim-insert", c.device, "--SOCKET", c.socket}).status, 0);
    WriteFile(Path("in.hex"), c.hex);
    RunResult w = Run({"--write", "--SOCKET", c.socket, c.flag, "--IN", Path("in.hex")});
    ASSERT_EQ(w.status, 0) << c.device << ": " << w.err;
    EXPECT_TRUE(Contains(w.out, "Write OK")) << w.out;
    // The blank in the output name checks that a name is taken as one argument.
    RunResult rd = Run({"--read", "--SOCKET", c.socket, c.flag, "--OUT", Path("out file.hex")});
    ASSERT_EQ(rd.status, 0) << c.device << ": " << rd.err;
    std::string read_back = ReadFile(Path("out file.hex"));
    // Memories are compared, not texts, since the file read back may split the same contents into
    // other records.
    EXPECT_EQ(MemoryOf(c.device, read_back), MemoryOf(c.device, c.hex)) << c.device;
    // The file read back compares equal, too.
    EXPECT_EQ(Run({"--compare", "--SOCKET", c.socket, c.flag, "--IN", Path("out file.hex")}).status,
              0);
  }
}

// A difference is an ordinary result with status 1, told on standard output with its place, unlike
// bad input, which ends with status 2.
TEST_F(VorlaxProcess, CompareFindsAOneWordDifference) {
  WriteFile(Path("a.hex"), Pic16Program());
  ASSERT_EQ(Run({"--write", "--SOCKET", "18", "-F16", "--IN", Path("a.hex")}).status, 0);
  RunResult same = Run({"--compare", "--SOCKET", "18", "-F16", "--IN", Path("a.hex")});
  EXPECT_EQ(same.status, 0) << same.err;
  EXPECT_TRUE(Contains(same.out, "Compare OK"));
  // The third word 0x0085 becomes 0x0086.
  WriteFile(Path("b.hex"),
            HexRecordLine(0x0000, 0, {0x83, 0x16, 0x00, 0x30, 0x86, 0x00, 0x83, 0x12}) +
                HexRecordLine(0x400E, 0, {0x18, 0x3F}) + HexRecordLine(0x4200, 0, {0xAA, 0x00}) +
                kEnd);
  RunResult diff = Run({"--compare", "--SOCKET", "18", "-F16", "--IN", Path("b.hex")});
  EXPECT_EQ(diff.status, 1);
  // The changed byte is at byte address 4 of the file, so the report must name word 2. Both bytes
  // of a word make one cell, hence the count of 1.
  EXPECT_TRUE(Contains(diff.out, "program 0x0002")) << diff.out;
  EXPECT_TRUE(Contains(diff.out, "1 cells differ")) << diff.out;
}

TEST_F(VorlaxProcess, BlankCheckFailsAfterWriteAndPassesAfterErase) {
  WriteFile(Path("a.hex"), Pic16Program());
  // A chip that was never written counts as blank, so the failure further down comes from the
  // write alone.
  EXPECT_EQ(Run({"--blank", "--SOCKET", "18", "-F16"}).status, 0);
  ASSERT_EQ(Run({"--write", "--SOCKET", "18", "-F16", "--IN", Path("a.hex")}).status, 0);
  RunResult dirty = Run({"--blank", "--SOCKET", "18", "-F16"});
  EXPECT_EQ(dirty.status, 1);
  EXPECT_TRUE(Contains(dirty.out, "not blank")) << dirty.out;
  RunResult erase = Run({"--erase", "--SOCKET", "18", "-F16"});
  EXPECT_EQ(erase.status, 0) << erase.err;
  RunResult clean = Run({"--blank", "--SOCKET", "18", "-F16"});
  EXPECT_EQ(clean.status, 0);
  EXPECT_TRUE(Contains(clean.out, "Blank check OK")) << clean.out;
}

TEST_F(VorlaxProcess, ProtectionBlocksReadWriteAndCompareUntilRemoved) {
  WriteFile(Path("cp.hex"), Pic16Program(0x1F));  // CP bit cleared
  WriteFile(Path("a.hex"), Pic16Program());
  // Writing an image that turns protection on succeeds; the protection holds for the runs after
  // it.
  ASSERT_EQ(Run({"--write", "--SOCKET", "18", "-F16", "--IN", Path("cp.hex")}).status, 0);
  EXPECT_TRUE(Contains(State(), "protected = yes"));

  RunResult rd = Run({"--read", "--SOCKET", "18", "-F16", "--OUT", Path("out.hex")});
  // A read of a protected chip is not refused: it succeeds and gives zeros, as the first and the
  // last of the 2048 program words show.
  EXPECT_EQ(rd.status, 0);
  vorlax_sim::DeviceMemory zeros = MemoryOf("PIC16F628A", ReadFile(Path("out.hex")));
  EXPECT_EQ(zeros[0][0], 0u);
  EXPECT_EQ(zeros[0][2047], 0u);

  // The compare uses the very file that was written. It would match if the chip could be read, so
  // its status 1 comes from the protection and not from a difference.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--write", "--SOCKET", "18", "--IN", Path("a.hex")},
        std::vector<std::string>{"--compare", "--SOCKET", "18", "--IN", Path("cp.hex")}}) {
    RunResult refused = Run(args);
    EXPECT_EQ(refused.status, 1) << args[0];
    EXPECT_TRUE(Contains(refused.err, "code protected")) << refused.err;
  }
  RunResult removed = Run({"--remove", "--SOCKET", "18", "-F16"});
  EXPECT_EQ(removed.status, 0) << removed.err;
  EXPECT_TRUE(Contains(State(), "protected = no"));
  // Removing the protection also erases the chip: the program written above is gone, and the next
  // write is accepted.
  EXPECT_EQ(Run({"--blank", "--SOCKET", "18"}).status, 0);
  EXPECT_EQ(Run({"--write", "--SOCKET", "18", "--IN", Path("a.hex")}).status, 0);
}

// A new state has a PIC16F628A in socket 18 and a PIC18F2550 in socket 28. The type and the family
// switch are checked separately: in the fifth case the type is right and -F18 alone makes the run
// fail.
TEST_F(VorlaxProcess, TypeAndFamilyMustMatchTheInsertedDevice) {
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"--run", "--SOCKET", "18", "-F16", "--PIC", "PIC16F628"}, 0},  // name without the "A"
      {{"--run", "--SOCKET", "18", "-F16", "--PIC", "PIC16F628A"}, 0},
      {{"--run", "--SOCKET", "18", "-F16", "--PIC"}, 0},  // empty type
      {{"--reanimate", "--SOCKET", "18", "--PIC", "PIC16F84A"}, 1},
      {{"--run", "--SOCKET", "18", "-F18", "--PIC", "PIC16F628A"}, 1},
      {{"--erase", "--SOCKET", "28", "-F16"}, 1},
      {{"--erase", "--SOCKET", "14", "-F16"}, 1},  // empty socket
  };
  for (const Case& c : cases) {
    RunResult r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0] << " " << r.err;
    if (c.status != 0) {
      // A refusal must be one single message, even where both the socket and the switch could be
      // complained about.
      EXPECT_EQ(Messages(r.err).size(), 1u) << r.err;
    }
  }
  // PIC18LF..K.. parts come with -F18J from the front end.
  ASSERT_EQ(Run({"--sim-insert", "PIC18LF25K22", "--SOCKET", "28"}).status, 0);
  EXPECT_EQ(Run({"--erase", "--SOCKET", "28", "-F18J"}).status, 0);
  // The plain PIC18 switch does not cover a K part, so the two families must not be treated as
  // one.
  EXPECT_EQ(Run({"--erase", "--SOCKET", "28", "-F18"}).status, 1);
}

TEST_F(VorlaxProcess, BadInputGivesOneMessageAndLeavesTheStateAlone) {
  ASSERT_EQ(Run({"--blank", "--SOCKET", "18"}).status, 0);  // creates the state file
  std::filesystem::create_directory(Path("a directory.hex"));
  // The bytes before the checksum add up to 0xCD, so the right checksum would be 0x33, not A2.
  WriteFile(Path("badsum.hex"), ":0400000083160030A2\n" + std::string(kEnd));
  // Byte address 0x1000 is word 0x800, or 2048, one past the last program word of the PIC16F628A,
  // which is 2047.
  WriteFile(Path("beyond.hex"), HexRecordLine(0x1000, 0, {0xFF, 0x3F}) + kEnd);
  WriteFile(Path("noend.hex"), HexRecordLine(0x0000, 0, {0xFF, 0x3F}));
  // Here the end record, type 1, has two data bytes, although an end record must be empty.
  WriteFile(Path("fullend.hex"),
            HexRecordLine(0x0000, 0, {0xFF, 0x3F}) + HexRecordLine(0x0000, 1, {0x12, 0x34}));
  WriteFile(Path("ok.hex"), Pic16Program());
  // Taken after the first run has saved, so that each case below can be compared with a complete
  // state file, byte for byte.
  const std::string state_before = State();
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--zap"}, "unknown option"},
      {{"--erase", "--SOCKET"}, "needs a socket"},
      {{"--write", "--SOCKET", "18", "--IN"}, "needs a file name"},
      {{"--write", "--SOCKET", "18", "--IN", Path("missing.hex")}, "cannot open"},
      {{"--write", "--SOCKET", "18", "--IN", Path("a directory.hex")}, "is not a regular file"},
      {{"--write", "--SOCKET", "18", "--IN", Path("badsum.hex")}, "bad checksum"},
      {{"--compare", "--SOCKET", "18", "--IN", Path("beyond.hex")}, "outside the memory"},
      {{"--write", "--SOCKET", "18", "--IN", Path("beyond.hex")}, "outside the memory"},
      {{"--write", "--SOCKET", "18", "--IN", Path("noend.hex")}, "end-of-file record missing"},
      {{"--write", "--SOCKET", "18", "--IN", Path("fullend.hex")}, "end-of-file record carries"},
      {{"-f", "--IN", Path("fullend.hex")}, "end-of-file record carries"},
      {{"--read", "--SOCKET", "18", "--OUT", Path("no/such/dir.hex")}, "cannot write"},
      {{"--read", "--SOCKET", "18", "--OUT", Path("a directory.hex")}, "cannot write"},
      {{"--sim-insert", "PIC18F4550", "--SOCKET", "28"}, "does not fit"},
      {{"--sim-insert", "PIC99", "--SOCKET", "28"}, "unknown device"},
  };
  for (const Case& c : cases) {
    RunResult r = Run(c.args);
    EXPECT_NE(r.status, 0) << c.message;
    EXPECT_EQ(Messages(r.err).size(), 1u) << r.err;
    EXPECT_TRUE(MessageSays(r.err, c.message)) << r.err;
    EXPECT_EQ(State(), state_before) << c.message;
  }
  // A prefix test: rfind with position 0 matches only at the start of the name. The dot at the end
  // keeps the state file itself out, so only temporary files beside it are found.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
    EXPECT_EQ(entry.path().filename().string().rfind("vorlax-sim.ini.", 0), std::string::npos)
        << entry.path();
}

TEST_F(VorlaxProcess, StateFileThatIsNoRegularFileOrCutOffIsBadInput) {
  const std::string state = Path("vorlax-sim.ini");
  struct Case {
    const char* what;
    // An assertion that fails in here only leaves the lambda, not the test, but the failure is
    // still recorded.
    std::function<void()> make;
    std::string message;
  } cases[] = {
      // Named by its full path, though found in the working directory.
      {"FIFO", [&] { ASSERT_EQ(mkfifo(state.c_str(), 0644), 0); },
       "state file '" + state + "' is not a regular file"},
      {"directory", [&] { std::filesystem::create_directory(state); },
       "state file '" + state + "' is not a regular file"},
      {"cut off", [&] { WriteFile(state, "[socket 18]\ndevice = PIC16F628A\nprotected = n"); },
       "line 3: cut off"},
  };
  for (const Case& c : cases) {
    // Each case needs the name free, since mkfifo fails on an existing one. remove_all also takes
    // the directory and the empty state file the fixture made.
    std::filesystem::remove_all(state);
    c.make();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--auto", "--SOCKET", "18"},
          std::vector<std::string>{"--erase", "--SOCKET", "18"}}) {
      RunResult r = Run(args);
      // Opening a FIFO for reading normally waits for a writer, and none comes here. The run must
      // therefore look at the kind of file first and end by itself with status 2.
      EXPECT_EQ(r.status, 2) << c.what;
      EXPECT_EQ(Messages(r.err).size(), 1u) << c.what << ": " << r.err;
      EXPECT_TRUE(MessageSays(r.err, c.message)) << c.what << ": " << r.err;
    }
    // The state file, of whatever kind, must be the only entry left in the directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()),
                            std::filesystem::directory_iterator()),
              1)
        << c.what << ": a temporary file was left";
  }
  // The cut-off case ran last, so this shows that neither the detection nor the erase repaired or
  // replaced the file.
  EXPECT_EQ(ReadFile(state), "[socket 18]\ndevice = PIC16F628A\nprotected = n");
}

// A FIFO as the read's output would wait for a reader while the state is locked, and with it
// every other run; a device or a directory cannot take a HEX file either.
TEST_F(VorlaxProcess, OutputThatIsNoRegularFileIsBadInputBeforeAnythingWaits) {
  ASSERT_EQ(Run({"--blank", "--SOCKET", "18"}).status, 0);
  const std::string state_before = State();
  const std::string fifo = Path("read.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // The link shows that the kind of the target decides, not that of the link.
  std::filesystem::create_symlink(fifo, Path("link to fifo.hex"));
  std::filesystem::create_directory(Path("directory.hex"));
  for (const std::string& out :
       {fifo, Path("link to fifo.hex"), Path("directory.hex"), std::string("/dev/null")}) {
    RunResult r = Run({"--read", "--SOCKET", "18", "--OUT", out});
    EXPECT_EQ(r.status, 2) << out;
    EXPECT_EQ(Messages(r.err).size(), 1u) << r.err;
    EXPECT_TRUE(MessageSays(r.err, "not a regular file")) << r.err;
    // Empty output shows that the run was refused before it reported any progress.
    EXPECT_EQ(r.out, "") << out;
    EXPECT_EQ(State(), state_before) << out;
  }
  // A FIFO as the argument log is passed over with a warning.
  RunResult logged = Run({"--auto", "--SOCKET", "18"}, {"VORLAX_SIM_ARGLOG=" + fifo});
  // Unlike the output file, the log is a side matter: the detection itself still succeeds.
  EXPECT_EQ(logged.status, 0) << logged.err;
  EXPECT_TRUE(MessageSays(logged.err, "cannot append to the argument log")) << logged.err;
}

// A read never writes the simulator's own state file, by its name or through a link, nor
// through another user's link: bad input, the state and the link's target left as they were.
// A link of the caller's own or root's to another file is written through as ever.
TEST_F(VorlaxProcess, OutputThatIsTheStateFileOrAnotherUsersLinkIsBadInput) {
  ASSERT_EQ(Run({"--blank", "--SOCKET", "18"}).status, 0);
  const std::string state_before = State();
  std::filesystem::create_symlink(Path("vorlax-sim.ini"), Path("link to state.hex"));
  // The same file by relative name, by full path and through a link, so comparing the names as
  // text would not be enough.
  for (const std::string& out :
       {std::string("vorlax-sim.ini"), Path("vorlax-sim.ini"), Path("link to state.hex")}) {
    RunResult r = Run({"--read", "--SOCKET", "18", "--OUT", out});
    EXPECT_EQ(r.status, 2) << out;
    EXPECT_TRUE(MessageSays(r.err, "the simulator's state file")) << r.err;
    EXPECT_EQ(State(), state_before) << out;
  }
  EXPECT_EQ(Run({"--blank", "--SOCKET", "18"}).status, 0) << "the state is still whole";

  WriteFile(Path("other.hex"), "kept\n");
  std::filesystem::create_symlink(Path("other.hex"), Path("own link.hex"));
  RunResult own = Run({"--read", "--SOCKET", "18", "--OUT", Path("own link.hex")});
  EXPECT_EQ(own.status, 0) << own.err;
  // The target's old text is gone, so the read wrote through the link instead of replacing the
  // link.
  EXPECT_NE(ReadFile(Path("other.hex")), "kept\n");

  // The checks above have run by now for any user; only the rest is skipped.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
  WriteFile(Path("secret"), "root only\n");
  std::filesystem::create_symlink(Path("secret"), Path("planted.hex"));
  // lchown changes the owner of the link itself. chown would follow it and give away the target
  // instead.
  ASSERT_EQ(lchown(Path("planted.hex").c_str(), 65534, 65534), 0);
  RunResult planted = Run({"--read", "--SOCKET", "18", "--OUT", Path("planted.hex")});
  EXPECT_EQ(planted.status, 2);
  EXPECT_TRUE(MessageSays(planted.err, "a link of another user's")) << planted.err;
  EXPECT_EQ(ReadFile(Path("secret")), "root only\n");
}

// Runs killed at any moment, also while saving, leave at most a temporary file, which the next
// run removes; the state file is never half written.
TEST_F(VorlaxProcess, KilledRunsLeaveNoTemporaryFileOnceTheNextRunHasTheLock) {
  // A chip with much memory, written in full, makes the state file large and its save long.
  ASSERT_EQ(Run({"--sim-insert", "PIC18F4550", "--SOCKET", "ICSP"}).status, 0);
  std::string hex;
  // 0x8000 bytes in records of 16 make 2048 records. The pattern varies within and between
  // neighbouring records: at address 0x10 the byte with i = 2 is 0x10 + 14 = 0x1E.
  for (unsigned address = 0; address < 0x8000; address += 16) {
    std::vector<unsigned> data(16);
    for (unsigned i = 0; i < 16; ++i) data[i] = (address + i * 7) & 0xFF;
    hex += HexRecordLine(address, 0, data);
  }
  WriteFile(Path("big.hex"), hex + kEnd);
  const std::vector<std::string> write = {"--write", "--SOCKET", "ICSP", "--IN", Path("big.hex")};
  // The output of the killed runs goes to a directory of its own, apart from the one searched for
  // temporary files.
  ScratchDir logs;
  auto is_temporary = [](const std::filesystem::path& entry) {
    return entry.filename().string().rfind("vorlax-sim.ini.", 0) == 0;
  };
  auto temporaries = [&] {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      count += is_temporary(entry.path());
    return count;
  };
  // The kills fall anywhere within the time an undisturbed run takes.
  const auto start = std::chrono::steady_clock::now();
  // This run gives the time to spread the kills over, and also leaves a large state file for the
  // runs after it to load and replace.
  ASSERT_EQ(Run(write).status, 0);
  const auto full_run = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  // The fixed seed gives the same numbers each time, but where a kill falls still depends on the
  // machine's speed and load.
  std::mt19937 random(12345);
  int left_behind = 0;
  for (int round = 0; round < 60; ++round) {
    const pid_t pid = sim_test::StartVorlax(dir_.path(), write, logs.File("run"));
    ASSERT_GT(pid, 0);
    // The remainder gives a wait from 0 up to and including the full time: with 20000 microseconds
    // measured, 0 to 20000. The added 1 also keeps the divisor from being zero.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (full_run.count() + 1)));
    // SIGKILL cannot be caught, so the process has no chance to tidy up. If it has already ended,
    // its pid stays reserved until waitpid, so the signal cannot hit another process.
    kill(pid, SIGKILL);
    // Waiting comes before counting, or the process might still be creating or renaming files
    // while the directory is read.
    ASSERT_EQ(waitpid(pid, nullptr, 0), pid);
    left_behind += temporaries() > 0;
    // A run on another socket still has to load the whole state file, so status 0 shows that the
    // file is complete and that the dead run no longer holds the lock.
    RunResult next = Run({"--blank", "--SOCKET", "8"});
    ASSERT_EQ(next.status, 0) << "round " << round << ": " << next.err;
    ASSERT_EQ(temporaries(), 0) << "round " << round;
  }
  // Recorded but not asserted, because it depends on timing how many kills land within a save. A
  // count of 0 would tell that the rounds never met that case.
  RecordProperty("rounds_whose_kill_left_a_temporary_file", left_behind);
  // A temporary file as a killed save leaves it, and names the remover must leave alone.
  WriteFile(Path("vorlax-sim.ini.Ab3xY9"), "[socket 18]\ndevice = PIC16F6");
  // The ending decides: "Ab3xY9" has six characters and is removed, while "keep" has four and
  // "backup1" seven, and both stay.
  WriteFile(Path("vorlax-sim.ini.keep"), "a file of the user's");
  WriteFile(Path("vorlax-sim.ini.backup1"), "a file of the user's");
  ASSERT_EQ(Run({"--blank", "--SOCKET", "8"}).status, 0);
  EXPECT_FALSE(std::filesystem::exists(Path("vorlax-sim.ini.Ab3xY9")));
  EXPECT_TRUE(std::filesystem::exists(Path("vorlax-sim.ini.keep")));
  EXPECT_TRUE(std::filesystem::exists(Path("vorlax-sim.ini.backup1")));
}

TEST_F(VorlaxProcess, CorruptStateFileIsReportedAndKept) {
  // The third line has letters that are no hex digits where a program word belongs.
  const std::string corrupt = "[socket 18]\ndevice = PIC16F628A\nprogram 0000 = XYZ\n";
  WriteFile(Path("vorlax-sim.ini"), corrupt);
  WriteFile(Path("ok.hex"), Pic16Program());
  // A detection, a write and even taking the chip out of the damaged socket must all refuse. A run
  // that went on with a partly read state and saved it would lose the user's data.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--auto", "--SOCKET", "18"},
        std::vector<std::string>{"--write", "--SOCKET", "18", "--IN", Path("ok.hex")},
        std::vector<std::string>{"--sim-remove", "--SOCKET", "18"}}) {
    RunResult r = Run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(Contains(r.err, "corrupt")) << r.err;
    EXPECT_TRUE(Contains(r.err, "line 3")) << r.err;
    EXPECT_EQ(ReadFile(Path("vorlax-sim.ini")), corrupt);
  }
}

TEST_F(VorlaxProcess, InsertAndRemoveChangeWhatIsDetected) {
  ASSERT_EQ(Run({"--sim-insert", "PIC16F684", "--SOCKET", "14"}).status, 0);
  RunResult found = Run({"--auto", "--SOCKET", "14", "-F16"});
  // The blank after the name makes the match end there, so a longer device name would not pass.
  EXPECT_TRUE(Contains(found.out, "detected Type: PIC16F684 ")) << found.out;
  ASSERT_EQ(Run({"--sim-remove", "--SOCKET", "18"}).status, 0);
  EXPECT_TRUE(Contains(Run({"--auto", "--SOCKET", "18"}).err, "unknown"));
}

// The statuses of these runs are not looked at: the log must hold the arguments whether or not the
// run can do its work.
TEST_F(VorlaxProcess, ArgumentLogKeepsEveryArgumentApart) {
  const std::string log = Path("args.log");
  Run({"--list"}, {"VORLAX_SIM_ARGLOG=" + log});
  Run({"--write", "--SOCKET", "18", "--IN", "my \"file\"\tx.hex"}, {"VORLAX_SIM_ARGLOG=" + log});
  Run({"--read", "--SOCKET", "", "--OUT", "a\\b"}, {"VORLAX_SIM_ARGLOG=" + log});
  Run({}, {"VORLAX_SIM_ARGLOG=" + log});
  // One JSON array for each run, appended in order. Quotes, tabs and backslashes are escaped, the
  // empty socket stays as "", and a run without arguments gives []. Joined by blanks, an empty
  // argument or one with a blank in it could not be told apart.
  EXPECT_EQ(ReadFile(log),
            "[\"--list\"]\n"
            "[\"--write\",\"--SOCKET\",\"18\",\"--IN\",\"my \\\"file\\\"\\tx.hex\"]\n"
            "[\"--read\",\"--SOCKET\",\"\",\"--OUT\",\"a\\\\b\"]\n"
            "[]\n");
}

TEST_F(VorlaxProcess, FaultKnobsShapeTheOutput) {
  WriteFile(Path("a.hex"), Pic16Program());
  const std::vector<std::string> write = {"--write", "--SOCKET", "18",
                                          "-F16",    "--IN",     Path("a.hex")};
  // Makes sure that a saved state exists before the snapshot, so that the stopped write is
  // compared with a real file.
  ASSERT_EQ(Run({"--blank", "--SOCKET", "18"}).status, 0);
  const std::string state_before = State();

  RunResult stopped = Run(write, {"VORLAX_SIM_FAULT=stop-midway"});
  EXPECT_EQ(stopped.status, 3);
  EXPECT_FALSE(Contains(stopped.out, "Write OK"));
  EXPECT_TRUE(Contains(stopped.out, "50%")) << stopped.out;
  // The write was stopped after reporting 50%, and nothing of it may have been saved.
  EXPECT_EQ(State(), state_before);

  RunResult listing = Run({"--list"}, {"VORLAX_SIM_FAULT=stop-midway"});
  // The listing must break off among the devices: more than the two heading lines, but not all of
  // them.
  EXPECT_LT(Lines(listing.out).size(), 2 + vorlax_sim::AllDevices().size());
  EXPECT_GT(Lines(listing.out).size(), 2u);

  RunResult no_newline = Run({"--erase", "--SOCKET", "18"}, {"VORLAX_SIM_FAULT=no-final-newline"});
  EXPECT_EQ(no_newline.status, 0);
  ASSERT_FALSE(no_newline.out.empty());
  EXPECT_NE(no_newline.out.back(), '\n');
  EXPECT_TRUE(Contains(Lines(no_newline.out).back(), "Erase OK")) << no_newline.out;

  RunResult err_only = Run({"--blank", "--SOCKET", "18"}, {"VORLAX_SIM_FAULT=stderr-only"});
  EXPECT_EQ(err_only.out, "");
  EXPECT_TRUE(Contains(err_only.err, "Blank check OK")) << err_only.err;

  RunResult plain = Run({"--blank", "--SOCKET", "18"});
  RunResult extra = Run({"--blank", "--SOCKET", "18"}, {"VORLAX_SIM_EXTRA_LINES=7"});
  // The extra lines are counted against the same command run without the knob, so the check does
  // not depend on how many lines a blank check prints.
  EXPECT_EQ(Lines(extra.out).size(), Lines(plain.out).size() + 7);

  // An unknown fault name, a delay that is no number and a negative count. Each must be refused
  // before the first line of the listing, so that a misspelt knob cannot pass for a normal run.
  for (const char* bad :
       {"VORLAX_SIM_FAULT=explode", "VORLAX_SIM_DELAY_MS=soon", "VORLAX_SIM_EXTRA_LINES=-1"}) {
    RunResult r = Run({"--list"}, {bad});
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_EQ(r.out, "") << bad;
  }
}

TEST_F(VorlaxProcess, CalibrationAsksOnStandardOutputAndReadsTheAnswers) {
  // Three answers: an empty line for "Press Enter", "abc", which is refused and asked for again,
  // and 12.9, which is accepted.
  RunResult done = Run({"-k"}, {}, "\nabc\n12.9\n");
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_TRUE(Contains(done.out, "Press Enter"));
  EXPECT_TRUE(Contains(done.out, "'abc' is not a voltage"));
  EXPECT_TRUE(Contains(done.out, "Calibration OK"));
  // With the input already at its end, the run must give up with status 1 instead of asking for
  // ever.
  RunResult cut_off = Run({"-k"}, {}, "");
  EXPECT_EQ(cut_off.status, 1);
  EXPECT_TRUE(Contains(cut_off.err, "no answer"));
}

TEST_F(VorlaxProcess, FirmwareUpdateChecksTheFileThenAsks) {
  WriteFile(Path("fw.hex"), HexRecordLine(0x0800, 0, {0x12, 0xEF, 0x04, 0xF0}) + kEnd);
  // The bytes before the checksum add up to 0x201, so the right checksum is FF; FE is off by one.
  WriteFile(Path("bad.hex"), ":0400080012EF04F0FE\n" + std::string(kEnd));
  // The type 04 record puts the single data byte at 0x10000, which is outside what the update
  // accepts.
  WriteFile(Path("far.hex"), HexRecordLine(0, 0x04, {0, 0x01}) + HexRecordLine(0, 0, {1}) + kEnd);
  RunResult yes = Run({"-f", "--IN", Path("fw.hex")}, {}, "y\n");
  EXPECT_EQ(yes.status, 0) << yes.err;
  EXPECT_TRUE(Contains(yes.out, "4 bytes")) << yes.out;
  EXPECT_TRUE(Contains(yes.out, "Firmware update OK"));
  RunResult no = Run({"-f", "--IN", Path("fw.hex")}, {}, "n\n");
  // Declining is not a success either: the status tells the caller that nothing was updated.
  EXPECT_NE(no.status, 0);
  EXPECT_TRUE(Contains(no.out, "cancelled"));
  // missing.hex is never written. The "y" is ready on standard input in each case, so a run that
  // asked too early would get its consent; the absent prompt shows that the file is checked first.
  for (const char* file : {"bad.hex", "far.hex", "missing.hex"}) {
    RunResult r = Run({"-f", "--IN", Path(file)}, {}, "y\n");
    EXPECT_EQ(r.status, 2) << file;
    EXPECT_FALSE(Contains(r.out, "[y/N]")) << file;
  }
}

}  // namespace
