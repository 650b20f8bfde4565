// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the argument parser against the vectors the front end sends (empty socket, empty
// type, empty family switch) and against malformed command lines; of the option table, that
// every row is whole and parsed; and of the usage and README that list the options.
#include "command_line.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "device_table.h"
#include "output.h"

namespace vorlax_sim {
namespace {

// All calls share one Invocation and one error string, so the test also shows that values left by
// an earlier parse do not leak into a later one. The arguments arrive already split, which is why
// the space in "/tmp/a b.hex" needs no quoting.
TEST(CommandLine, TakesTheFrontEndsVectors) {
  Invocation inv;
  std::string error;
  ASSERT_TRUE(
      ParseArguments({"--write", "--SOCKET", "28", "-F16", "--IN", "/tmp/a b.hex"}, inv, error))
      << error;
  EXPECT_EQ(inv.operation, Operation::Write);
  EXPECT_EQ(inv.socket, "28");
  EXPECT_EQ(inv.family_switch, "-F16");
  EXPECT_EQ(inv.in_path, "/tmp/a b.hex");
  // Given() tells whether the option was on the command line at all, which the text alone cannot:
  // an absent type and an empty type both read as "".
  EXPECT_FALSE(inv.Given(kPic));

  ASSERT_TRUE(ParseArguments(
      {"--write", "--SOCKET", "28", "-F16", "--PIC", "PIC16F628", "--IN", "/tmp/a.hex"}, inv,
      error))
      << error;
  EXPECT_EQ(inv.pic, "PIC16F628");

  // A forced type with an empty type text: "--PIC" right before "--IN".
  ASSERT_TRUE(ParseArguments({"--write", "--SOCKET", "18", "--PIC", "--IN", "x.hex"}, inv, error));
  EXPECT_TRUE(inv.Given(kPic));
  // The previous parse left "PIC16F628" here, so an empty string shows that the option with no
  // value overwrites the old text, and that "--IN" was not swallowed as the type name.
  EXPECT_EQ(inv.pic, "");
  EXPECT_EQ(inv.in_path, "x.hex");

  // Reanimate and run with an empty type: "--PIC" as the last argument.
  ASSERT_TRUE(ParseArguments({"--run", "--SOCKET", "ICSP", "--PIC"}, inv, error)) << error;
  EXPECT_EQ(inv.operation, Operation::Run);
  EXPECT_TRUE(inv.Given(kPic));

  ASSERT_TRUE(ParseArguments({"--erase", "--SOCKET", "ICSP", "-F18"}, inv, error)) << error;
  ASSERT_TRUE(ParseArguments({"--auto", "--SOCKET", "8"}, inv, error)) << error;
  ASSERT_TRUE(ParseArguments({"--list"}, inv, error)) << error;
  // Accepted with a file and no socket, unlike --write, which is refused unless it has both.
  ASSERT_TRUE(ParseArguments({"-f", "--IN", "fw.hex"}, inv, error)) << error;
  ASSERT_TRUE(ParseArguments({"--sim-insert", "PIC16F84A", "--SOCKET", "18"}, inv, error));
  EXPECT_EQ(inv.insert_device, "PIC16F84A");
}

// Each command line holds one mistake. An option followed directly by another option gets an empty
// value, so "--SOCKET" before "-F16" fails with the same message as a missing socket.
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
    // A fresh Invocation and error for each case, so a message cannot be left over from the case
    // before.
    Invocation inv;
    std::string error;
    EXPECT_FALSE(ParseArguments(c.args, inv, error)) << c.message;
    // A substring search, so the parser may put more text around the message without breaking the
    // test.
    EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
  }
}

// Options() holds operations and parameters in one table; a row that selects no operation is a
// parameter row.
bool IsParameter(const Option& option) { return option.operation == Operation::None; }

// A value each parameter accepts on a command line that is otherwise right.
const struct {
  // A parameter used by any row needs an entry below, or SampleValue() fails the test that asks
  // for it. Both paths contain a space to show that values pass through whole.
  Parameter parameter;
  const char* value;
} kSampleValues[] = {
    {kSocket, "18"},           {kFamily, "-F16"},           {kPic, "PIC16F628A"},
    {kIn, "/tmp/in file.hex"}, {kOut, "/tmp/out file.hex"}, {kDevice, "PIC16F84A"},
};

std::string SampleValue(Parameter parameter) {
  for (const auto& sample : kSampleValues)
    if (sample.parameter == parameter) return sample.value;
  // ADD_FAILURE records the failure and carries on, which works in a function that returns a
  // value; the ASSERT macros return void and would not compile here.
  ADD_FAILURE() << "no sample value for parameter " << parameter;
  return "";
}

// Finds the parameter row whose bit is exactly the given one. Operation rows are skipped because
// they may fill a parameter too, as --sim-insert does with its device name.
const Option& ParameterRow(unsigned parameter) {
  for (const Option& option : Options())
    if (IsParameter(option) && option.fills == parameter) return option;
  ADD_FAILURE() << "no row fills parameter " << parameter;
  // The result is a reference, so some real row must be returned even after the failure; this
  // relies on the table not being empty.
  return Options().front();
}

// A parameter as the usage and the README write it: "--SOCKET S".
std::string Synopsis(const Option& option) {
  // Call this only for rows that have a value_name. It is null for options without a value and for
  // those that are their own value, and a null pointer must not be appended to a string.
  return std::string(option.name) + " " + option.value_name;
}

// The option with a sample value, as a command line holds it.
std::vector<std::string> WithValue(const Option& option, Parameter parameter) {
  // Three shapes result: {"--erase"} for an option without a value, {"-F16"} for one that is its
  // own value, and {"--SOCKET", "18"} for a name followed by a value. The parameter is not looked
  // up in the first case, so kNoParameter is fine there.
  if (option.value == Value::kNone) return {option.name};
  if (option.value == Value::kItself) return {SampleValue(parameter)};
  return {option.name, SampleValue(parameter)};
}

// The operation with every parameter it needs, and the given extra parameters.
std::vector<std::string> CommandLine(const Option& operation, unsigned extra = 0) {
  std::vector<std::string> args = WithValue(operation, operation.fills);
  for (const Option& parameter : Options()) {
    // The needed and extra sets are bit masks, and a parameter row is added when its bit is in
    // either. The parameters therefore come out in table order.
    if (!IsParameter(parameter) || !((operation.needs | extra) & parameter.fills)) continue;
    for (const std::string& arg : WithValue(parameter, parameter.fills)) args.push_back(arg);
  }
  return args;
}

std::vector<unsigned> Bits(unsigned set) {
  std::vector<unsigned> bits;
  // Splits a mask into its single bits, lowest first: 5 gives {1, 4} and 0 gives nothing. The test
  // against 0 ends the loop once the shift pushes the top bit out; without it a mask with that bit
  // set would loop forever.
  for (unsigned bit = 1; bit != 0 && bit <= set; bit <<= 1)
    if (set & bit) bits.push_back(bit);
  return bits;
}

TEST(OptionTable, EveryRowIsWholeAndEveryNameIsOnce) {
  std::set<std::string> names;
  std::set<Operation> operations;
  for (const Option& option : Options()) {
    // Fatal, because the trace and the set insertion below read the name.
    ASSERT_NE(option.name, nullptr);
    SCOPED_TRACE(option.name);
    EXPECT_TRUE(names.insert(option.name).second) << "two rows named " << option.name;
    ASSERT_NE(option.help, nullptr);
    EXPECT_NE(std::string(option.help), "");
    // The value kind decides which other fields must be set. The parser tests rely on this when
    // they follow target, which is null in a row without a value.
    const bool has_value = option.value != Value::kNone;
    EXPECT_EQ(has_value, option.fills != kNoParameter) << "a value fills a parameter";
    EXPECT_EQ(has_value, option.target != nullptr) << "a value goes somewhere";
    if (has_value) {
      EXPECT_EQ(Bits(option.fills).size(), 1u) << "one parameter a row";
    }
    // Only an option whose value is a separate argument has a placeholder for it; one that is its
    // own value has a matcher instead.
    EXPECT_EQ(option.value_name != nullptr, has_value && option.value != Value::kItself);
    EXPECT_EQ(option.matches != nullptr, option.value == Value::kItself);
    if (IsParameter(option)) {
      EXPECT_TRUE(has_value) << "a parameter fills something";
      // Requirements belong to operations, so a parameter row has none and the operation checks
      // below are skipped for it.
      EXPECT_EQ(option.needs | option.may_take, 0u);
      continue;
    }
    EXPECT_TRUE(operations.insert(option.operation).second) << "two rows select one operation";
    EXPECT_EQ(option.needs & option.may_take, 0u) << "needed and optional at once";
    // Every bit an operation mentions must lead to a parameter row; ParameterRow() itself reports
    // a bit that no row fills.
    for (unsigned parameter : Bits(option.needs | option.may_take))
      EXPECT_TRUE(IsParameter(ParameterRow(parameter)));
  }
  // The family switches are names too, and shadow no other row.
  for (const std::string& name : FamilySwitches())
    EXPECT_TRUE(names.insert(name).second) << "a family switch is also a row: " << name;
}

TEST(OptionTable, EveryOperationIsParsedWithWhatItNeeds) {
  for (const Option& operation : Options()) {
    if (IsParameter(operation)) continue;
    SCOPED_TRACE(operation.name);
    Invocation inv;
    std::string error;
    ASSERT_TRUE(ParseArguments(CommandLine(operation), inv, error)) << error;
    EXPECT_EQ(inv.operation, operation.operation);
    EXPECT_EQ(inv.operation_text, operation.name);
    // The guard keeps a null member pointer from being followed for operations that carry no value
    // of their own.
    if (operation.fills != kNoParameter) {
      EXPECT_EQ(inv.*operation.target, SampleValue(operation.fills));
    }
    for (unsigned parameter : Bits(operation.needs)) {
      EXPECT_TRUE(inv.Given(static_cast<Parameter>(parameter)));
      EXPECT_EQ(inv.*ParameterRow(parameter).target,
                SampleValue(static_cast<Parameter>(parameter)));
    }
    // Each needed parameter left out is named in the error.
    for (unsigned parameter : Bits(operation.needs)) {
      // Rebuilds the command line by hand with all needed parameters but one. For --write without
      // its socket only the operation and "--IN" with its file remain.
      std::vector<std::string> args = WithValue(operation, operation.fills);
      for (unsigned other : Bits(operation.needs & ~parameter))
        for (const std::string& arg : WithValue(ParameterRow(other), Parameter(other)))
          args.push_back(arg);
      EXPECT_FALSE(ParseArguments(args, inv, error));
      // The help text of the parameter row doubles as the end of the error message, so it has to
      // read well after "needs".
      EXPECT_NE(error.find(std::string(operation.name) + " needs " + ParameterRow(parameter).help),
                std::string::npos)
          << error;
    }
  }
}

TEST(OptionTable, EveryParameterIsTakenWhereAllowedAndRefusedElsewhere) {
  for (const Option& parameter : Options()) {
    if (!IsParameter(parameter)) continue;
    // A family switch is its own value, so every known switch is tried; other parameters get their
    // one sample value.
    const std::vector<std::string> values =
        parameter.value == Value::kItself ? FamilySwitches()
                                          : std::vector<std::string>{SampleValue(parameter.fills)};
    for (const Option& operation : Options()) {
      if (IsParameter(operation)) continue;
      for (const std::string& value : values) {
        SCOPED_TRACE(std::string(operation.name) + " with " + parameter.name + " " + value);
        std::vector<std::string> args = CommandLine(operation);
        // CommandLine() has already added a needed parameter, and adding it again would give it
        // twice. The value check below still holds because both use the same sample.
        if (!(operation.needs & parameter.fills)) {
          if (parameter.value != Value::kItself) args.push_back(parameter.name);
          args.push_back(value);
        }
        Invocation inv;
        std::string error;
        // Any common bit converts to true, so needed and optional parameters both count as
        // accepted.
        const bool taken = (operation.needs | operation.may_take) & parameter.fills;
        ASSERT_EQ(ParseArguments(args, inv, error), taken) << error;
        if (taken) {
          EXPECT_TRUE(inv.Given(parameter.fills));
          EXPECT_EQ(inv.*parameter.target, value);
        } else {
          EXPECT_NE(error.find(std::string(operation.name) + " takes no "), std::string::npos)
              << error;
        }
      }
    }
  }
}

TEST(OptionTable, TheUsageNamesEveryOptionAndFitsTheConsole) {
  std::string usage;
  for (const std::string& line : UsageLines()) {
    EXPECT_LE(line.size(), kLineWidth) << line;
    // The newline keeps lines apart, so a name is found only if it stands unbroken on one line.
    usage += line + "\n";
  }
  for (const Option& option : Options()) EXPECT_NE(usage.find(option.name), std::string::npos);
  for (const std::string& name : FamilySwitches()) EXPECT_NE(usage.find(name), std::string::npos);
  // Pins one full synopsis: needed parameters stand bare and optional ones in brackets.
  EXPECT_NE(usage.find("--write --SOCKET S [FAMILY] [--PIC NAME] --IN FILE"), std::string::npos)
      << usage;
}

// The README's command line section is written by hand; it must not forget an option.
TEST(OptionTable, TheReadmeNamesEveryOption) {
  // Not found from __FILE__: a release build maps the source folder away (-ffile-prefix-map).
  const std::string readme = std::string(VORLAX_SOURCE_DIR) + "/sim/README.md";
  std::ifstream in(readme);
  // Stops here if the file cannot be opened; otherwise every option would be reported as missing.
  ASSERT_TRUE(in) << readme;
  std::stringstream text;
  text << in.rdbuf();
  for (const Option& option : Options()) {
    if (option.value == Value::kItself) continue;  // the switches are listed as one
    // Operations must appear as a full command such as "vorlax --erase", parameters with their
    // placeholder.
    const std::string written =
        IsParameter(option) ? Synopsis(option) : "vorlax " + std::string(option.name);
    EXPECT_NE(text.str().find(written), std::string::npos) << written;
  }
  // The row skipped above is covered here, switch by switch.
  for (const std::string& name : FamilySwitches())
    EXPECT_NE(text.str().find(name), std::string::npos) << name;
}

}  // namespace
}  // namespace vorlax_sim
