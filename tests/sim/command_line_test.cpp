// Tests of the argument parser against the vectors the front end sends (empty socket, empty
// type, empty family switch) and against malformed command lines.
#include "command_line.h"

#include <gtest/gtest.h>

namespace vorlax_sim {
namespace {

TEST(CommandLine, TakesTheFrontEndsVectors) {
  Invocation inv;
  std::string error;
  ASSERT_TRUE(ParseArguments({"--write", "--SOCKET", "28", "-F16", "--IN", "/tmp/a b.hex"}, inv,
                             error)) << error;
  EXPECT_EQ(inv.operation, Operation::Write);
  EXPECT_EQ(inv.socket, "28");
  EXPECT_EQ(inv.family_switch, "-F16");
  EXPECT_EQ(inv.in_path, "/tmp/a b.hex");
  EXPECT_FALSE(inv.pic_given);

  ASSERT_TRUE(ParseArguments({"--write", "--SOCKET", "28", "-F16", "--PIC", "PIC16F628", "--IN",
                              "/tmp/a.hex"}, inv, error)) << error;
  EXPECT_EQ(inv.pic, "PIC16F628");

  // A forced type with an empty type text: "--PIC" right before "--IN".
  ASSERT_TRUE(ParseArguments({"--write", "--SOCKET", "18", "--PIC", "--IN", "x.hex"}, inv, error));
  EXPECT_TRUE(inv.pic_given);
  EXPECT_EQ(inv.pic, "");
  EXPECT_EQ(inv.in_path, "x.hex");

  // Reanimate and run with an empty type: "--PIC" as the last argument.
  ASSERT_TRUE(ParseArguments({"--run", "--SOCKET", "ICSP", "--PIC"}, inv, error)) << error;
  EXPECT_EQ(inv.operation, Operation::Run);
  EXPECT_TRUE(inv.pic_given);

  ASSERT_TRUE(ParseArguments({"--erase", "--SOCKET", "ICSP", "-F18"}, inv, error)) << error;
  ASSERT_TRUE(ParseArguments({"--auto", "--SOCKET", "8"}, inv, error)) << error;
  ASSERT_TRUE(ParseArguments({"--list"}, inv, error)) << error;
  ASSERT_TRUE(ParseArguments({"-f", "--IN", "fw.hex"}, inv, error)) << error;
  ASSERT_TRUE(ParseArguments({"--sim-insert", "PIC16F84A", "--SOCKET", "18"}, inv, error));
  EXPECT_EQ(inv.insert_device, "PIC16F84A");
}

TEST(CommandLine, RejectsMalformedCommandLines) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"--erase", "--SOCKET", "18", "-F17"}, "unknown family switch '-F17'"},
      {{"--erase", "--SOCKET", "-F16"}, "--erase needs a socket"},
      {{"--erase"}, "--erase needs a socket"},
      {{"--erase", "--SOCKET", "20"}, "unknown socket '20'"},
      {{"--write", "--SOCKET", "18", "--IN"}, "--IN needs a file name"},
      {{"--write", "--SOCKET", "18", "--IN", ""}, "--write needs a HEX file"},
      {{"--write", "--SOCKET", "18"}, "--write needs a HEX file"},
      {{"--read", "--SOCKET", "18", "--OUT", ""}, "--read needs an output file"},
      {{"--read", "--SOCKET", "18", "--IN", "x"}, "--read takes no --IN"},
      {{"--list", "--SOCKET", "18"}, "--list takes no --SOCKET"},
      {{"--auto", "--SOCKET", "18", "--PIC", "X"}, "--auto takes no --PIC"},
      {{"--erase", "--blank", "--SOCKET", "18"}, "only one operation at a time"},
      {{"--erase", "--SOCKET", "18", "-F16", "-F18"}, "two family switches"},
      {{"--SOCKET", "18"}, "no operation given"},
      {{"--sim-insert", "--SOCKET", "18"}, "--sim-insert needs a device name"},
      {{"-f"}, "-f needs a HEX file"},
  };
  for (const Case& c : cases) {
    Invocation inv;
    std::string error;
    EXPECT_FALSE(ParseArguments(c.args, inv, error)) << c.message;
    EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
  }
}

}  // namespace
}  // namespace vorlax_sim
