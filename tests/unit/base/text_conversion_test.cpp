// SPDX-License-Identifier: GPL-2.0-or-later
// The charset rules at the borders: ISO-8859-15 files to and from UTF-8, tool output taken line
// by line as UTF-8 or ISO-8859-15 (also when it arrives in pieces), and file names shown and
// typed.
#include <glib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"

namespace vorlax {
namespace {

// Every byte has a character, and that character converts back to the same byte.
TEST(TextConversionTest, EveryLatin9ByteRoundTrips) {
  for (int b = 1; b < 256; ++b) {
    const std::string latin9(1, static_cast<char>(b));
    const std::string utf8 = Latin9ToUtf8(latin9);
    ASSERT_TRUE(g_utf8_validate(utf8.data(), static_cast<gssize>(utf8.size()), nullptr)) << b;
    std::string back;
    ASSERT_TRUE(Utf8ToLatin9(utf8, back)) << b;
    EXPECT_EQ(back, latin9) << b;
  }
}

TEST(TextConversionTest, TheBytesWhereLatin9DiffersFromLatin1) {
  EXPECT_EQ(Latin9ToUtf8("\xA4"), "\xE2\x82\xAC");  // euro sign
  EXPECT_EQ(Latin9ToUtf8("\xBC\xBD\xBE"), "\xC5\x92\xC5\x93\xC5\xB8");
  EXPECT_EQ(Latin9ToUtf8("caf\xE9"), "caf\xC3\xA9");  // the rest is Latin-1
  EXPECT_EQ(Latin9ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(TextConversionTest, WhatISO885915CannotHoldIsTold) {
  const struct {
    const char* what;
    std::string utf8;
  } cases[] = {
      {"Polish", "\xC5\x81\xC3\xB3\x64\xC5\xBA"},  // Łódź
      {"Greek", "/opt/\xCE\xA9mega"},
      {"two CJK characters", "\xE6\x97\xA5\xE6\x9C\xAC/a.hex"},
      {"currency sign that the euro replaced", "\xC2\xA4"},
      {"malformed byte",
       "a\xFF"
       "b"},
      {"cut sequence", "a\xC3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out = "stale";
    EXPECT_FALSE(Utf8ToLatin9(c.utf8, out));
    EXPECT_EQ(out, "");
  }
}

TEST(TextConversionTest, Utf8IsTold) {
  EXPECT_TRUE(IsUtf8(""));
  EXPECT_TRUE(IsUtf8("plain ASCII"));
  EXPECT_TRUE(IsUtf8(std::string("\xD0\x96\0\xD0\x96", 5)));  // a zero byte is UTF-8 too
  EXPECT_FALSE(IsUtf8("caf\xE9"));
  EXPECT_FALSE(IsUtf8WithNonAscii(""));
  EXPECT_FALSE(IsUtf8WithNonAscii("plain ASCII"));
  EXPECT_TRUE(IsUtf8WithNonAscii("caf\xC3\xA9"));
  EXPECT_FALSE(IsUtf8WithNonAscii("caf\xE9"));              // ISO-8859-15
  EXPECT_FALSE(IsUtf8WithNonAscii("caf\xC3\xA9 caf\xE9"));  // mixed: not UTF-8 as a whole
}

// File names in UTF-8 (the system's default encoding here): any script is shown as it is, a
// name whose bytes are no UTF-8 in GLib's display form; an entry that still shows that form
// stands for the name's own bytes.
TEST(TextConversionTest, FileNamesShownAndTyped) {
  g_unsetenv("G_FILENAME_ENCODING");
  const std::string cyrillic = "/home/\xD0\x9F\xD1\x80\xD0\xBE/a.hex";
  EXPECT_EQ(DisplayForm(cyrillic), cyrillic);
  EXPECT_EQ(FileNameFromUtf8(cyrillic), cyrillic);
  const std::string latin1_name = "/data/\xE9t\xE9.hex";  // not UTF-8
  const std::string shown = DisplayForm(latin1_name);
  EXPECT_TRUE(g_utf8_validate(shown.c_str(), -1, nullptr));
  EXPECT_NE(shown, latin1_name);
  EXPECT_EQ(ShownOrGiven(shown, latin1_name), latin1_name);
  EXPECT_EQ(ShownOrGiven("/data/other.hex", latin1_name), "/data/other.hex");
  EXPECT_EQ(ShownOrGiven(cyrillic, "/data/old.hex"), cyrillic);
}

TEST(ToolTextTest, ALineIsTakenAsUtf8WhenItIsValidUtf8) {
  const struct {
    const char* what;
    std::string line;
    std::string text;
  } cases[] = {
      {"ASCII", "Read OK", "Read OK"},
      {"UTF-8 within ISO-8859-15", "Read OK into /t/read \xC3\xBC.hex",
       "Read OK into /t/read \xC3\xBC.hex"},
      {"Cyrillic", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
       "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
      {"Japanese and an emoji", "\xE6\x97\xA5 \xF0\x9F\x98\x80", "\xE6\x97\xA5 \xF0\x9F\x98\x80"},
      {"ISO-8859-15", "Read OK into /t/read \xFC.hex \xA4",
       "Read OK into /t/read \xC3\xBC.hex \xE2\x82\xAC"},
      {"UTF-8 then a stray byte: ISO-8859-15 as a whole", "\xC3\xBC \xFC",
       "\xC3\x83\xC5\x92 \xC3\xBC"},  // "\xBC" is "Œ" in ISO-8859-15
      {"cut sequence at the end", "ab\xC3", "ab\xC3\x83"},
      {"carriage return kept", "\xC3\xA4\r", "\xC3\xA4\r"},
      {"a zero byte is UTF-8 too", std::string("\xC3\xA4\0!", 4), std::string("\xC3\xA4\0!", 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(OutsideTextToUtf8(c.line), c.text);
  }
}

// Output handed to the decoder in the pieces given; the text it hands over, joined.
std::string Decoded(const std::vector<std::string>& pieces) {
  ToolTextDecoder decoder;
  std::string text;
  for (const std::string& piece : pieces) text += decoder.Take(piece);
  text += decoder.Finish();
  return text;
}

TEST(ToolTextTest, OutputInChunksIsDecidedPerLine) {
  // A UTF-8 line (Greek), an ISO-8859-15 line and a Japanese one in one stream.
  const std::string output =
      "\xCE\x9F\xCE\x9A /t/\xCE\xB1.hex\nGr\xF6\xDF"
      "e \xFC"
      "ber alles\n\xE6\x97\xA5\xE6\x9C\xAC end";
  const std::string expected =
      "\xCE\x9F\xCE\x9A /t/\xCE\xB1.hex\nGr\xC3\xB6\xC3\x9F"
      "e \xC3\xBC"
      "ber alles\n\xE6\x97\xA5\xE6\x9C\xAC end";
  EXPECT_EQ(Decoded({output}), expected);
  // Cut anywhere into two chunks, and into chunks of one byte: the same text, since each line's
  // first non-ASCII character tells already (a cut UTF-8 sequence waits for its rest).
  for (size_t cut = 0; cut <= output.size(); ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(Decoded({output.substr(0, cut), output.substr(cut)}), expected);
  }
  std::vector<std::string> bytes;
  for (char c : output) bytes.emplace_back(1, c);
  EXPECT_EQ(Decoded(bytes), expected);
}

TEST(ToolTextTest, WhatArrivesIsShownAtOnceButACutSequenceAndIsAlwaysUtf8) {
  ToolTextDecoder decoder;
  EXPECT_EQ(decoder.Take("Writing ."), "Writing .");
  EXPECT_EQ(decoder.Take(". \xD0"), ". ");  // the rest of the character is still to come
  EXPECT_EQ(decoder.Take("\x96 ok"), "\xD0\x96 ok");
  // Decided: the line stays UTF-8, a stray byte taken as ISO-8859-15.
  EXPECT_EQ(decoder.Take(" \xFC\n"), " \xC3\xBC\n");
  EXPECT_EQ(decoder.Take("\xC3"), "");
  EXPECT_EQ(decoder.Finish(), "\xC3\x83");  // the end of the output ends the sequence
}

TEST(ToolTextTest, ALineJudgedWithEveryByteOfItsChunk) {
  // The line holds a valid UTF-8 character and then a byte that is none: in one chunk it is
  // ISO-8859-15 as a whole, as OutsideTextToUtf8 takes it.
  const std::string line = "\xC3\xBC \xFC\n";
  EXPECT_EQ(Decoded({line}), OutsideTextToUtf8("\xC3\xBC \xFC") + "\n");
}

}  // namespace
}  // namespace vorlax
