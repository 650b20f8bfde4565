// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the family switch table and the socket argument.
#include "tool/device_arguments.h"

#include <gtest/gtest.h>

namespace vorlax {
namespace {

// The whole name has to match: another case, a trailing blank or a mere beginning such as "PIC1"
// gives an empty switch, as an unlisted family does. PIC10 and PIC12 share one switch.
TEST(FamilyFlagTest, Table) {
  const struct {
    const char* family;
    const char* flag;
  } cases[] = {
      {"PIC10", "-F10"},
      {"PIC12", "-F10"},
      {"PIC16", "-F16"},
      {"PIC16L", "-F16"},
      {"PIC18", "-F18"},
      {"PIC18FxxKxx", "-F18K"},
      {"PIC18LFxxKxx", "-F18J"},
      {"PIC24", "-F24"},
      {"dsPIC30", "-F30"},
      {"dsPIC33", "-F33"},
      {"", ""},
      {"PIC18FxxJxx", ""},
      {"pic16", ""},
      {"PIC16 ", ""},
      {"PIC1", ""},
      {"PIC18LF", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FamilyFlag(c.family), c.flag) << c.family;
}

TEST(SocketArgumentTest, FirstFieldOfTheSocketText) {
  // Only a space ends the field, so a tab stays in it. With a leading space the field is empty,
  // and "--SOCKET " remains with nothing after its blank, as for an empty text.
  const struct {
    const char* socket;
    const char* argument;
  } cases[] = {
      {"28 Pin", "--SOCKET 28"},   {"8 Pin", "--SOCKET 8"}, {"ICSP", "--SOCKET ICSP"},
      {"", "--SOCKET "},           {" 28", "--SOCKET "},    {"40  Pin", "--SOCKET 40"},
      {"a\tb c", "--SOCKET a\tb"},
  };
  for (const auto& c : cases) EXPECT_EQ(SocketArgument(c.socket), c.argument) << c.socket;
}

}  // namespace
}  // namespace vorlax
