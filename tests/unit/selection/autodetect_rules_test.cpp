// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of autodetection's text rules: the question, the family and type a detected name
// selects, and the detection command.
#include "selection/autodetect_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool/device_arguments.h"
#include "tool_output/detection.h"
#include "tool_output/device_listing.h"

namespace vorlax {
namespace {

using Args = std::vector<std::string>;

TEST(AutodetectRulesTest, Question) {
  EXPECT_EQ(DetectionQuestion("PIC16F628A", "001"),
            "Detected PIC is:\n   PIC16F628A  Revision: 001\n\nWould you like To set this Type?");
  EXPECT_EQ(DetectionQuestion("", ""),
            "Detected PIC is:\n     Revision: \n\nWould you like To set this Type?");
}

TEST(AutodetectRulesTest, FamilyAndTypeOfADetectedName) {
  const struct {
    const char* name;
    const char* family;
    const char* type;
  } cases[] = {
      {"PIC16F628A", "PIC16", "PIC16F628"},
      {"PIC18F4550", "PIC18", "PIC18F4550"},
      {"PIC18F45K20", "PIC18FxxKxx", "PIC18F45K20"},
      {"PIC18LF46K22", "PIC18LFxxKxx", "PIC18LF46K22"},
      {"PIC18F46J50", "PIC18", "PIC18F46J50"},
      {"PIC24FJ64GA002", "PIC24", "PIC24FJ64GA002"},
      {"dsPIC30F4013", "dsPIC30", "dsPIC30F4013"},
      {"PIC10F200", "PIC10", "PIC10F200"},
      {"dsPIC33FJ128GP802", "dsPIC33", "dsPIC33FJ128GP802"},
      {"PIC18F45KJ", "PIC18FxxKxx", "PIC18F45KJ"},  // "K" is looked at first
      {"PIC16f628", "PIC16", "PIC16f628"},  // no capital "F": the digits after "PIC" name it
      {"AA", "", "A"},                      // only one final "A" goes
      {"  PIC16F84A  ", "PIC16", "PIC16F84"},
      {"", "", ""},
      {"   ", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AutodetectFamily(c.name), c.family) << c.name;
    EXPECT_EQ(AutodetectTypeText(c.name, {}), c.type) << c.name;
  }
}

// The reported name itself is taken when the type list holds it; the name without its final
// "A" only when it does not.
TEST(AutodetectRulesTest, TheListedNameWinsOverTheNameWithoutItsA) {
  using Names = std::vector<std::string>;
  const struct {
    const char* name;
    Names types;
    const char* type;
  } cases[] = {
      {"PIC16F628A", {"PIC16F628", "PIC16F628A"}, "PIC16F628A"},
      {"PIC16F628A", {"PIC16F628A", "PIC16F628"}, "PIC16F628A"},
      {"PIC16F628A", {"PIC16F628"}, "PIC16F628"},
      {"PIC16F628A", {"PIC16F84A"}, "PIC16F628"},  // neither listed: the rule's text
      {" PIC16F877A ", {"PIC16F877A"}, "PIC16F877A"},
      {"PIC16F628", {"PIC16F628", "PIC16F628A"}, "PIC16F628"},
      {"PIC16F628A", {"pic16f628a", "PIC16F628"}, "PIC16F628"},  // case matters
      {"", {""}, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AutodetectTypeText(c.name, c.types), c.type)
        << c.name << " in " << testing::PrintToString(c.types);
}

// A detected device selects the family that the synchronisation files its listing line under,
// and so the family switch that the device's later command lines carry.
TEST(AutodetectRulesTest, DetectedFamilyIsTheListingFamily) {
  const struct {
    const char* name;
    const char* flag;
  } cases[] = {
      {"PIC24FJ64GA002", "-F24"}, {"dsPIC33FJ128GP802", "-F33"}, {"PIC18LF46K22", "-F18J"},
      {"PIC18F46J50", "-F18"},    {"PIC18F45K20", "-F18K"},      {"PIC16F628A", "-F16"},
      {"dsPIC30F4013", "-F30"},   {"PIC10F200", "-F10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string listing_line = std::string(c.name) + "   28";
    EXPECT_EQ(AutodetectFamily(c.name), DeviceFromListingLine(listing_line).family);
    EXPECT_EQ(FamilyFlag(AutodetectFamily(c.name)), c.flag);
  }
}

TEST(AutodetectRulesTest, EmptyThirdFieldSelectsNothing) {
  const std::string name = ReportedName("detected Type:  ");
  EXPECT_EQ(AutodetectFamily(name), "");
  EXPECT_EQ(AutodetectTypeText(name, {}), "");
}

TEST(AutodetectRulesTest, Command) {
  const struct {
    const char* socket;
    const char* family;
    const char* text;
    Args args;
  } cases[] = {
      {"28 Pin", "PIC16", " --auto --SOCKET 28 -F16", {"--auto", "--SOCKET", "28", "-F16"}},
      {"ICSP",
       "PIC18LFxxKxx",
       " --auto --SOCKET ICSP -F18J",
       {"--auto", "--SOCKET", "ICSP", "-F18J"}},
      {"8 Pin", "", " --auto --SOCKET 8 ", {"--auto", "--SOCKET", "8"}},
      {"", "PIC16", " --auto --SOCKET  -F16", {"--auto", "--SOCKET", "-F16"}},
      {"", "", " --auto --SOCKET  ", {"--auto", "--SOCKET"}},
  };
  for (const auto& c : cases) {
    const CommandLine command = AutodetectCommand(c.socket, FamilyFlag(c.family));
    EXPECT_EQ(command.Text(), c.text) << c.socket << "/" << c.family;
    EXPECT_EQ(command.Arguments(), c.args) << c.socket << "/" << c.family;
  }
}

}  // namespace
}  // namespace vorlax
