// SPDX-License-Identifier: GPL-2.0-or-later
// The charset conversions between the program's ISO-8859-15 text, the toolkit's UTF-8 and the
// system's file names, on their own.
#include <glib.h>
#include <gtest/gtest.h>

#include "app/text.h"

namespace vorlax {
namespace {

// Every byte has a character, and that character converts back to the same byte.
TEST(TextConversionTest, EveryByteRoundTrips) {
  for (int b = 1; b < 256; ++b) {
    const std::string latin9(1, static_cast<char>(b));
    const std::string utf8 = ToUtf8(latin9);
    ASSERT_TRUE(g_utf8_validate(utf8.data(), static_cast<gssize>(utf8.size()), nullptr)) << b;
    std::string back;
    ASSERT_TRUE(FromUtf8(utf8, back)) << b;
    EXPECT_EQ(back, latin9) << b;
  }
}

TEST(TextConversionTest, TheBytesWhereLatin9DiffersFromLatin1) {
  EXPECT_EQ(ToUtf8("\xA4"), "\xE2\x82\xAC");  // euro sign
  EXPECT_EQ(ToUtf8("\xBC\xBD\xBE"), "\xC5\x92\xC5\x93\xC5\xB8");
  EXPECT_EQ(ToUtf8("caf\xE9"), "caf\xC3\xA9");  // the rest is Latin-1
  EXPECT_EQ(ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(TextConversionTest, WhatTheSetCannotHoldIsRefusedOrBecomesAQuestionMark) {
  const struct {
    const char* what;
    std::string utf8;
    std::string lossy;
  } cases[] = {
      {"greek", "/opt/\xCE\xA9mega", "/opt/?mega"},
      {"two CJK characters", "\xE6\x97\xA5\xE6\x9C\xAC/a.hex",
       "?"
       "?/a.hex"},
      {"currency sign that the euro replaced", "\xC2\xA4", "?"},
      {"malformed byte",
       "a\xFF"
       "b",
       "a?b"},
      {"cut sequence", "a\xC3", "a?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out = "stale";
    EXPECT_FALSE(FromUtf8(c.utf8, out));
    EXPECT_EQ(out, "");
    EXPECT_EQ(FromUtf8Lossy(c.utf8), c.lossy);
    EXPECT_EQ(Utf8ToLatin9Lossy(c.utf8), c.lossy);
  }
}

TEST(TextConversionTest, Utf8WithNonAsciiIsTold) {
  EXPECT_FALSE(IsUtf8WithNonAscii(""));
  EXPECT_FALSE(IsUtf8WithNonAscii("plain ASCII"));
  EXPECT_TRUE(IsUtf8WithNonAscii("caf\xC3\xA9"));
  EXPECT_FALSE(IsUtf8WithNonAscii("caf\xE9"));              // ISO-8859-15
  EXPECT_FALSE(IsUtf8WithNonAscii("caf\xC3\xA9 caf\xE9"));  // mixed: not UTF-8 as a whole
}

// File names in UTF-8 (the system's default encoding here): the program's text goes out in
// UTF-8, and a name comes back only when ISO-8859-15 can hold it.
TEST(TextConversionTest, FileNamesInTheSystemsEncoding) {
  g_unsetenv("G_FILENAME_ENCODING");  // the default: UTF-8 names
  EXPECT_EQ(ToSystem("/data/\xE9t\xE9 \xA4.hex"), "/data/\xC3\xA9t\xC3\xA9 \xE2\x82\xAC.hex");
  std::string name;
  EXPECT_TRUE(FromSystem("/data/\xC3\xA9t\xC3\xA9.hex", name));
  EXPECT_EQ(name, "/data/\xE9t\xE9.hex");
  EXPECT_FALSE(FromSystem("/data/\xD0\xB6.hex", name));  // Cyrillic
  EXPECT_EQ(name, "");
  EXPECT_FALSE(FromSystem("/data/\xE9.hex", name));  // not a UTF-8 name
}

}  // namespace
}  // namespace vorlax
