// SPDX-License-Identifier: GPL-2.0-or-later
// The front end's console wraps at 80 characters in the middle of a word, so no line the
// simulator prints may be longer: the splitting of long lines, and every command's output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line.h"
#include "output.h"
#include "sim_process.h"

namespace {

using sim_test::HexRecordLine;
using sim_test::Lines;
using sim_test::RunOptions;
using sim_test::RunResult;
using sim_test::RunVorlax;
using sim_test::RunVorlaxInTerminal;
using sim_test::RunVorlaxWith;
using sim_test::ScratchDir;
using sim_test::WriteFile;

TEST(FitToWidth, BreaksAtBlanksAndIndentsTheRest) {
  struct Case {
    std::string line;
    size_t width;
    std::vector<std::string> parts;
  } cases[] = {
      {"", 10, {""}},
      {"exactly 10", 10, {"exactly 10"}},
      {"one two three", 10, {"one two", "  three"}},
      {"one two   three", 10, {"one two", "  three"}},     // blanks at the break go
      {"abcdefghijklmno", 10, {"abcdefghij", "  klmno"}},  // a long word is cut
      {"ab cdefghijklmnopqrstu", 10, {"ab", "  cdefghij", "  klmnopqr", "  stu"}},
      {"    indented words here", 12, {"    indented", "  words here"}},
      {"          ", 4, {"    "}},  // nothing but blanks
      {"trailing blanks        ", 15, {"trailing blanks"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vorlax_sim::FitToWidth(c.line, c.width), c.parts) << "'" << c.line << "'";
}

// Every line of a stream is at most 79 characters (the console wraps at 80, and a line of 80
// with its line feed would leave an empty console line); a line that continues a message
// longer than that is indented by two blanks.
void ExpectFits(const std::string& stream, const std::string& what) {
  for (const std::string& line : Lines(stream))
    EXPECT_LE(line.size(), vorlax_sim::kLineWidth) << what << ": '" << line << "'";
}

// The HEX files the commands below read, in a folder whose long name makes the messages that
// quote them longer than a line.
void WriteHexFiles(const std::string& folder) {
  const std::string program = HexRecordLine(0, 0, {0x83, 0x16, 0x00, 0x30}) +
                              HexRecordLine(0x4200, 0, {0xAA, 0x00}) + ":00000001FF\n";
  const std::string protect = HexRecordLine(0x400E, 0, {0x18, 0x1F}) + ":00000001FF\n";
  const std::string other = HexRecordLine(0, 0, {0x84, 0x16, 0x01, 0x30, 7, 7, 7, 7, 7, 7, 7, 7,
                                                 7,    7,    7,    7,    7, 7, 7, 7, 7, 7, 7, 7}) +
                            ":00000001FF\n";
  WriteFile(folder + "/program with a long name.hex", program);
  WriteFile(folder + "/protect.hex", protect);
  WriteFile(folder + "/other.hex", other);
  WriteFile(folder + "/badsum.hex", ":0400000083160030A2\n:00000001FF\n");
  WriteFile(folder + "/firmware.hex", HexRecordLine(0x0800, 0, {0x12, 0xEF}) + ":00000001FF\n");
}

// The run printed something, every line fits, and a message of several lines still reads as
// one: the lines after its first are indented.
void ExpectFitsAsMessages(const RunResult& r, const std::string& what) {
  EXPECT_FALSE(r.out.empty() && r.err.empty()) << what;
  ExpectFits(r.out, what);
  ExpectFits(r.err, what);
  std::vector<std::string> errors = Lines(r.err);
  if (!errors.empty() && errors[0].rfind("Error:", 0) == 0) {
    for (size_t i = 1; i < errors.size(); ++i)
      EXPECT_EQ(errors[i].rfind("  ", 0), 0u) << what << ": " << r.err;
  }
}

// The usage fits as it is laid out: no line of it needs to be broken.
TEST(LineWidth, TheUsageFitsWithoutBreaks) {
  for (const std::string& line : vorlax_sim::UsageLines())
    EXPECT_LE(line.size(), vorlax_sim::kLineWidth) << "'" << line << "'";
  EXPECT_EQ(vorlax_sim::kLineWidth, 79u);
}

TEST(LineWidth, EveryCommandsOutputFitsTheConsole) {
  ScratchDir dir;
  sim_test::PlaceEmptyStateFile(dir.path());
  // Long paths and names make the messages that quote them longer than a line.
  const std::string deep = dir.File(std::string(70, 'd'));
  ASSERT_EQ(RunVorlax(dir.path(), {"--blank", "--SOCKET", "18"}).status, 0);
  std::string mkdir = "mkdir '" + deep + "'";
  ASSERT_EQ(std::system(mkdir.c_str()), 0);
  WriteHexFiles(deep);
  const std::string in = deep + "/program with a long name.hex";
  const std::string long_name(120, 'N');
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string input;
  } cases[] = {
      {{}, {}, ""},
      {{"--list"}, {}, ""},
      {{"--list"}, {"VORLAX_SIM_EXTRA_LINES=1000"}, ""},
      {{"--auto", "--SOCKET", "18", "-F16"}, {}, ""},
      {{"--auto", "--SOCKET", "14"}, {}, ""},
      {{"--auto", "--SOCKET", "ICSP", "-F33"}, {}, ""},
      {{"--write", "--SOCKET", "18", "-F16", "--PIC", "PIC16F628A", "--IN", in}, {}, ""},
      {{"--read", "--SOCKET", "18", "--OUT", deep + "/read back with a long name.hex"}, {}, ""},
      {{"--compare", "--SOCKET", "18", "--IN", in}, {}, ""},
      {{"--compare", "--SOCKET", "18", "--IN", deep + "/other.hex"}, {}, ""},
      {{"--blank", "--SOCKET", "18"}, {}, ""},
      {{"--run", "--SOCKET", "18"}, {"VORLAX_SIM_EXTRA_LINES=3"}, ""},
      {{"--erase", "--SOCKET", "18"}, {"VORLAX_SIM_FAULT=no-final-newline"}, ""},
      {{"--run", "--SOCKET", "18"}, {}, ""},
      {{"--write", "--SOCKET", "18", "--IN", deep + "/protect.hex"}, {}, ""},
      {{"--read", "--SOCKET", "18", "--OUT", deep + "/protected.hex"}, {}, ""},
      {{"--blank", "--SOCKET", "18"}, {"VORLAX_SIM_FAULT=stderr-only"}, ""},
      {{"--erase", "--SOCKET", "18"}, {}, ""},
      {{"--compare", "--SOCKET", "18", "--IN", in}, {}, ""},
      {{"--remove", "--SOCKET", "18"}, {}, ""},
      {{"--reanimate", "--SOCKET", "18"}, {"VORLAX_SIM_FAULT=stop-midway"}, ""},
      {{"--reanimate", "--SOCKET", "18"}, {}, ""},
      {{"--erase", "--SOCKET", "28", "-F16"}, {}, ""},
      {{"--erase", "--SOCKET", "18", "--PIC", long_name}, {}, ""},
      {{"--erase", "--SOCKET", "14"}, {}, ""},
      {{"--write", "--SOCKET", "18", "--IN", deep + "/missing.hex"}, {}, ""},
      {{"--write", "--SOCKET", "18", "--IN", deep + "/badsum.hex"}, {}, ""},
      {{"--write", "--SOCKET", "18", "--IN", deep + "/other.hex"}, {}, ""},
      {{"--read", "--SOCKET", "18", "--OUT", deep + "/no such directory/x.hex"}, {}, ""},
      {{"-k"}, {}, "\n" + long_name + "\n99\n12.9\n"},
      {{"-k"}, {}, "\nx\ny\nz\n"},
      {{"-k"}, {}, ""},
      {{"-f", "--IN", deep + "/firmware.hex"}, {}, "y\n"},
      {{"-f", "--IN", deep + "/firmware.hex"}, {}, "n\n"},
      {{"-f", "--IN", deep + "/badsum.hex"}, {}, ""},
      {{"--sim-insert", "PIC18F4550", "--SOCKET", "28"}, {}, ""},
      {{"--sim-insert", long_name, "--SOCKET", "28"}, {}, ""},
      {{"--sim-insert", "dsPIC33FJ128GP802", "--SOCKET", "ICSP"}, {}, ""},
      {{"--sim-remove", "--SOCKET", "ICSP"}, {}, ""},
      {{"--" + long_name}, {}, ""},
      {{"--erase", "--SOCKET"}, {}, ""},
      {{"--list"}, {"VORLAX_SIM_FAULT=" + long_name}, ""},
      {{"--list"}, {"VORLAX_SIM_DELAY_MS=" + long_name}, ""},
  };
  for (const Case& c : cases) {
    std::string what = c.args.empty() ? "(no arguments)" : c.args[0];
    for (const std::string& entry : c.env) what += " " + entry.substr(0, 30);
    ExpectFitsAsMessages(RunVorlax(dir.path(), c.args, c.env, c.input), what);
  }
  // A corrupt state file is quoted in its message.
  WriteFile(dir.File("vorlax-sim.ini"), "[socket 18]\ndevice = " + long_name + "\n");
  RunResult corrupt = RunVorlax(dir.path(), {"--auto", "--SOCKET", "18"});
  EXPECT_EQ(corrupt.status, 2);
  ExpectFits(corrupt.err, "corrupt state file");
  EXPECT_GT(Lines(corrupt.err).size(), 1u) << corrupt.err;
}

// Whether a line of the stream starts with the text: an error after a prompt starts a line of
// its own.
bool SomeLineStartsWith(const std::string& stream, const std::string& start) {
  for (const std::string& line : Lines(stream))
    if (line.rfind(start, 0) == 0) return true;
  return false;
}

// A prompt shares its line with what follows it in a terminal: the echo of the answer, or the
// error when the input ends there, which goes to standard error. Both streams are read as one,
// as a terminal (the front end's xterm) shows them, and once through a real terminal.
TEST(LineWidth, PromptsWithTheirAnswersAndErrorsFitTheConsole) {
  ScratchDir dir;
  const std::string firmware = dir.File("firmware.hex");
  WriteFile(firmware, HexRecordLine(0x0800, 0, {0x12, 0xEF}) + ":00000001FF\n");
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> answers;  // each ends in a line feed, or is Ctrl-D
    bool fails;                        // an error ends the dialogue
  } cases[] = {
      {{"-k"}, {"\x04"}, true},
      {{"-k"}, {"\n", "\x04"}, true},
      {{"-k"}, {"\n", "x\n", "y\n", "\x04"}, true},
      {{"-k"}, {"\n", "x\n", "y\n", "z\n"}, true},
      {{"-k"}, {"\n", "12.9\n"}, false},
      {{"-f", "--IN", firmware}, {"\x04"}, true},
      {{"-f", "--IN", firmware}, {"n\n"}, false},
      {{"-f", "--IN", firmware}, {"y\n"}, false},
  };
  for (const Case& c : cases) {
    std::string what = c.args[0];
    std::string input;
    for (const std::string& answer : c.answers) {
      what += " " + (answer == "\x04" ? std::string("^D") : answer.substr(0, answer.size() - 1));
      if (answer != "\x04") input += answer;
    }
    RunOptions merged;
    merged.input = input;
    merged.merge_streams = true;
    const RunResult piped = RunVorlaxWith(dir.path(), c.args, merged);
    ExpectFits(piped.out, what + " (piped)");
    const std::string terminal = RunVorlaxInTerminal(dir.path(), c.args, c.answers);
    ExpectFits(terminal, what + " (terminal)");
    for (const std::string* shown : {&piped.out, static_cast<const std::string*>(&terminal)}) {
      EXPECT_EQ(SomeLineStartsWith(*shown, "Error:"), c.fails) << what << ":\n" << *shown;
      EXPECT_FALSE(shown->find("[y/N] Error") != std::string::npos ||
                   shown->find("): Error") != std::string::npos ||
                   shown->find("... Error") != std::string::npos)
          << what << ":\n"
          << *shown;
    }
  }
}

}  // namespace
