// SPDX-License-Identifier: GPL-2.0-or-later
// The charset rules: held texts that keep the bytes the program's text cannot, and tool output
// taken line by line as UTF-8 or ISO-8859-15, also when it arrives in pieces.
#include <gtest/gtest.h>

#include <string>

#include "app/text.h"

namespace vorlax {
namespace {

TEST(HeldTextTest, KeepsTheExactBytesOnlyWhereTheProgramsTextLosesSomething) {
  const struct {
    const char* what;
    std::string utf8;
    std::string text;   // the program's text
    std::string exact;  // "" when the text is exact
  } cases[] = {
      {"ASCII", "/opt/tool/", "/opt/tool/", ""},
      {"in ISO-8859-15",
       "/home/j\xC3\xBC"
       "rgen/\xE2\x82\xAC",
       "/home/j\xFCrgen/\xA4", ""},
      {"Greek", "/opt/\xCE\xA9mega/tool/", "/opt/?mega/tool/", "/opt/\xCE\xA9mega/tool/"},
      {"Japanese", "/home/u/\xE6\x97\xA5\xE6\x9C\xAC/a.hex",
       "/home/u/?"
       "?/a.hex",
       "/home/u/\xE6\x97\xA5\xE6\x9C\xAC/a.hex"},
      {"Latin-1 sign that ISO-8859-15 replaced", "\xC2\xA4", "?", "\xC2\xA4"},
      {"no UTF-8 at all",
       "a\xFF"
       "b",
       "a?b",
       "a\xFF"
       "b"},
      {"a question mark of its own", "why?", "why?", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HeldText held = HoldUtf8(c.utf8);
    EXPECT_EQ(held.text, c.text);
    EXPECT_EQ(held.exact, c.exact);
    EXPECT_EQ(ExactUtf8(held), c.utf8);
  }
}

TEST(HeldTextTest, AWidgetThatStillShowsTheValueGivesItsExactBytes) {
  const HeldText read = HoldUtf8("/opt/\xCE\xA9mega/tool/");
  // Untouched: the widget shows the "?" form it was given.
  EXPECT_EQ(StillHeld(HoldUtf8("/opt/?mega/tool/"), read), read);
  // Changed, to something the program's text holds or to something it does not.
  EXPECT_EQ(StillHeld(HoldUtf8("/opt/other/"), read), HeldText("/opt/other/"));
  EXPECT_EQ(StillHeld(HoldUtf8("/opt/\xD0\xB6/"), read), HoldUtf8("/opt/\xD0\xB6/"));
  // A value without lost characters is what the widget shows.
  EXPECT_EQ(StillHeld(HoldUtf8("/opt/a/"), HeldText("/opt/a/")), HeldText("/opt/a/"));
}

TEST(HeldTextTest, JoiningKeepsTheExactBytesOfEitherPart) {
  const HeldText omega = HoldUtf8("/opt/\xCE\xA9/");
  EXPECT_EQ(Join(omega, "vorlax").text, "/opt/?/vorlax");
  EXPECT_EQ(Join(omega, "vorlax").exact, "/opt/\xCE\xA9/vorlax");
  EXPECT_EQ(Join("/h/\xFC/", omega).exact, "/h/\xC3\xBC//opt/\xCE\xA9/");
  EXPECT_FALSE(Join("a", "\xFC").Lossy());
  EXPECT_EQ(ExactSystem(omega), "/opt/\xCE\xA9/");  // the file name encoding is UTF-8 here
  EXPECT_EQ(ExactSystem(HeldText("/h/\xFC")), "/h/\xC3\xBC");
}

TEST(ToolTextTest, ALineIsTakenAsUtf8WhenItIsValidUtf8WithNonAscii) {
  const struct {
    const char* what;
    std::string line;
    std::string text;
  } cases[] = {
      {"ASCII", "Read OK", "Read OK"},
      {"UTF-8 within the set", "Read OK into /t/read \xC3\xBC.hex",
       "Read OK into /t/read \xFC.hex"},
      {"UTF-8 beyond the set", "\xE6\x97\xA5 \xE2\x82\xAC", "? \xA4"},
      {"ISO-8859-15", "Read OK into /t/read \xFC.hex", "Read OK into /t/read \xFC.hex"},
      {"UTF-8 then a stray byte", "\xC3\xBC \xFC", "\xC3\xBC \xFC"},
      {"cut sequence at the end", "ab\xC3", "ab\xC3"},
      {"carriage return kept", "\xC3\xA4\r", "\xE4\r"},
      {"a zero byte is UTF-8 too", std::string("\xC3\xA4\0!", 4), std::string("\xE4\0!", 3)},
      {"a sequence cut by a zero byte", std::string("\xC3\0\xA4", 3), std::string("\xC3\0\xA4", 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ToolLineToText(c.line), c.text);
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
  // A UTF-8 line and an ISO-8859-15 line, one after the other in one stream.
  const std::string output =
      "Read OK into /t/read \xC3\xBC.hex\nGr\xF6\xDF"
      "e \xFC"
      "ber alles\nend";
  const std::string expected =
      "Read OK into /t/read \xFC.hex\nGr\xF6\xDF"
      "e \xFC"
      "ber alles\nend";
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

TEST(ToolTextTest, WhatArrivesIsShownAtOnceButACutSequence) {
  ToolTextDecoder decoder;
  EXPECT_EQ(decoder.Take("Writing ."), "Writing .");
  EXPECT_EQ(decoder.Take(". \xC3"), ". ");  // the rest of the character is still to come
  EXPECT_EQ(decoder.Take("\xBC ok"), "\xFC ok");
  EXPECT_EQ(decoder.Take(" \xFC\n"), " \xFC\n");  // decided: the line stays UTF-8, a stray byte
                                                  // as it is
  EXPECT_EQ(decoder.Take("\xC3"), "");
  EXPECT_EQ(decoder.Finish(), "\xC3");  // the end of the output ends the sequence
}

TEST(ToolTextTest, ALineJudgedWithEveryByteOfItsChunk) {
  // The line holds a valid UTF-8 character and then a byte that is none: in one chunk it is
  // ISO-8859-15 as a whole, as ToolLineToText takes it.
  const std::string line = "\xC3\xBC \xFC\n";
  EXPECT_EQ(Decoded({line}), ToolLineToText("\xC3\xBC \xFC") + "\n");
}

}  // namespace
}  // namespace vorlax
