// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the INI reader and writer: line parsing, look-up, insertion, the UTF-8 mode and the
// write-back (layout, untouched files, permissions, links, full and read-only file systems).
#include "storage/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <random>

#include "test_files.h"

namespace vorlax {
namespace {

using testing::DataFile;
using testing::Exists;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;
using Kind = IniEntry::Kind;

// G, C and K write expected entries in short form. A comment's text goes into the same field as a
// group's or key's name, and its value stays empty, so C("x") and K("x", "") differ in their kind
// alone.
IniEntry G(std::string name) { return {Kind::kGroup, std::move(name), {}}; }
IniEntry C(std::string text) { return {Kind::kComment, std::move(text), {}}; }
IniEntry K(std::string name, std::string value) {
  return {Kind::kKey, std::move(name), std::move(value)};
}

// Flattens a list into one string, so that a failed comparison prints both lists in readable form.
// The entries of "[A]" and "k=v" come out as "G<A><> K<k><v> ". The brackets make blanks at the
// ends of a name or value visible, and an embedded NUL is kept because the parts are appended as
// std::string.
std::string Describe(const IniEntryList& entries) {
  std::string out;
  for (const IniEntry& e : entries) {
    const char* kind = e.kind == Kind::kGroup ? "G" : e.kind == Kind::kComment ? "C" : "K";
    out += std::string(kind) + "<" + e.name + ">" + "<" + e.value + "> ";
  }
  return out;
}

TEST(IniParse, LinesBecomeEntries) {
  struct Row {
    std::string content;
    IniEntryList expected;
  };
  // The rows fix the line rules. LF, CR and CR LF each end a line, and blank lines give no entry.
  // Leading blanks go, and one space after ';' goes with it. A group's name runs to the first ']'
  // or to the end of the line. The first '=' splits key from value: the key loses blanks on both
  // sides, the value only its leading ones, so "Owner =  pi:pi  " keeps two trailing spaces. A
  // line without '=' is a key with an empty value.
  const std::vector<Row> rows = {
      {"", {}},
      {"\n\n  \t\n\t\n", {}},
      {"\r\r\r\r", {}},
      {"; window settings", {C("window settings")}},
      {";no space", {C("no space")}},
      {";  two spaces", {C(" two spaces")}},
      {";", {C("")}},
      {"   ; indented", {C("indented")}},
      {"[Window]", {G("Window")}},
      {"  [Window]", {G("Window")}},
      {"[ Misc ]", {G(" Misc ")}},
      {"[Misc] text after", {G("Misc")}},
      {"[a]b]", {G("a")}},
      {"[Unclosed", {G("Unclosed")}},
      {"[", {G("")}},
      {"[]", {G("")}},
      {"Xpos=10", {K("Xpos", "10")}},
      {"Owner =  pi:pi  ", {K("Owner", "pi:pi  ")}},
      {"Xpos = 12 ; comment", {K("Xpos", "12 ; comment")}},
      {"a=b=c", {K("a", "b=c")}},
      {"\tkey\t=\tv\t", {K("key", "v\t")}},
      {"NoEquals  \t", {K("NoEquals", "")}},
      {"=value", {K("", "value")}},
      {"=", {K("", "")}},
      {"# hash = 1", {K("# hash", "1")}},
      {"key=", {K("key", "")}},
      {"a=1\r\nb=2\r\n", {K("a", "1"), K("b", "2")}},
      {"a=1\n\r\n\rb=2", {K("a", "1"), K("b", "2")}},
      {"a=1\rb=2\r", {K("a", "1"), K("b", "2")}},
      {"a=1\rb=2\nc=3\r\nd=4\r\re=5\n\nf",
       {K("a", "1"), K("b", "2"), K("c", "3"), K("d", "4"), K("e", "5"), K("f", "")}},
      {std::string("k\0y=v\0", 6), {K(std::string("k\0y", 3), std::string("v\0", 2))}},
      {"[G]\nk=v\n[G]\nk=w", {G("G"), K("k", "v"), G("G"), K("k", "w")}},
      {"\xEF\xBB", {K("\xEF\xBB", "")}},
  };
  for (const Row& row : rows) {
    // Starts from a value that no row expects, so the check below proves that the parser sets the
    // encoding itself, even for empty content. The last row holds only two of the mark's three
    // bytes and so must count as ordinary text in ISO-8859-15.
    IniEncoding encoding = IniEncoding::kUtf8;
    IniEntryList got = ParseIniText(row.content, encoding);
    EXPECT_EQ(Describe(got), Describe(row.expected)) << "content: " << row.content;
    EXPECT_EQ(encoding, IniEncoding::kLatin9) << "content: " << row.content;
  }
}

TEST(IniParse, ByteOrderMarkSetsUtf8Mode) {
  // Starts from ISO-8859-15 so that the mark has to change it. The mark must not end up in the
  // first entry either: with it left in place, "[A]" would not begin with '[' and would be read as
  // a key.
  IniEncoding encoding = IniEncoding::kLatin9;
  IniEntryList got = ParseIniText("\xEF\xBB\xBF[A]\nk=v\n", encoding);
  EXPECT_EQ(encoding, IniEncoding::kUtf8WithMark);
  EXPECT_EQ(Describe(got), Describe({G("A"), K("k", "v")}));
  // Exactly the three bytes: nothing else follows, and the mark alone is still a mark.
  got = ParseIniText("\xEF\xBB\xBF", encoding);
  EXPECT_EQ(encoding, IniEncoding::kUtf8WithMark);
  EXPECT_TRUE(got.empty());
}

TEST(IniParse, EncodingWithoutAMark) {
  struct Row {
    std::string content;
    IniEncoding expected;
  };
  // Without a mark the whole text decides: it is UTF-8 only if it has non-ASCII bytes and they all
  // form valid sequences. Pure ASCII counts as ISO-8859-15. In the rows with a run of 'x', 64 puts
  // the first non-ASCII byte at offset 0 of an eight-byte word, 65 at offset 1, and 71 at offset
  // 7, where the two-byte sequence crosses into the next word.
  const Row rows[] = {
      {"k=plain ASCII\n", IniEncoding::kLatin9},
      {"k=/home/j\xC3\xB6rg/\n", IniEncoding::kUtf8},       // valid UTF-8 with "ö"
      {"k=/home/j\xF6rg/\n", IniEncoding::kLatin9},         // a lone ISO-8859-15 byte
      {"k=\xE2\x82\xAC and \xF6\n", IniEncoding::kLatin9},  // mixed: not UTF-8 as a whole
      {"k=\xE2\x82\n", IniEncoding::kLatin9},               // cut-off sequence
      {"k=\xED\xA0\x80\n", IniEncoding::kLatin9},           // surrogate
      // The non-ASCII byte at each place of an eight-byte word, far into the text
      {std::string(64, 'x') + "\xC3\xB6", IniEncoding::kUtf8},
      {std::string(65, 'x') + "\xC3\xB6", IniEncoding::kUtf8},
      {std::string(71, 'x') + "\xC3\xB6", IniEncoding::kUtf8},
      {std::string(71, 'x') + "\xF6", IniEncoding::kLatin9},
      {"\xC3\xB6" + std::string(64, 'x') + "\xF6", IniEncoding::kLatin9},
      {std::string(4096, 'x'), IniEncoding::kLatin9},
  };
  for (const Row& row : rows) {
    // No row expects the mark, so a parser that left this argument alone would fail each of them.
    IniEncoding encoding = IniEncoding::kUtf8WithMark;
    ParseIniText(row.content, encoding);
    EXPECT_EQ(encoding, row.expected) << row.content;
  }
}

TEST(IniParse, IntegerValues) {
  struct Row {
    std::string value;
    int32_t expected;
  };
  // Blanks and one sign may come before the digits, and reading stops at the first character that
  // is no digit: "12 ; comment" gives 12 and "0x10" gives 0. Without a digit in that place the
  // result is 0, as for "--3". Numbers out of range are clamped and do not wrap, so "2147483648"
  // gives INT32_MAX.
  const std::vector<Row> rows = {
      {"28", 28},
      {"12 ; comment", 12},
      {"12abc", 12},
      {"0x10", 0},
      {"", 0},
      {"abc", 0},
      {"  -5", -5},
      {"+7", 7},
      {"-0", 0},
      {"\t 3", 3},
      {"--3", 0},
      {"007", 7},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"2147483648", INT32_MAX},
      {"-2147483649", INT32_MIN},
      {"99999999999999999999999999", INT32_MAX},
      {"-99999999999999999999999", INT32_MIN},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ParseIniInteger(row.value), row.expected) << "value: " << row.value;
  }
}

class IniFileTest : public ::testing::Test {
 protected:
  // Puts a file into the test's own directory and returns its full path. Tests that loop over rows
  // pass the same name again and rely on the old content being replaced. A name with a
  // subdirectory needs that directory to exist first.
  std::string Make(const std::string& name, const std::string& content) {
    std::string path = dir_.File(name);
    WriteFile(path, content);
    return path;
  }
  // GoogleTest builds a new fixture object for each test, so tests do not share this directory.
  // Rows looped over within one test do share it.
  TempDir dir_;
};

TEST_F(IniFileTest, ExampleIsRewrittenAsDocumented) {
  std::string path = Make("example.ini", ReadFile(DataFile("example.ini")));
  IniFile ini;
  ASSERT_TRUE(ini.OpenIni(path));
  ini.SelectGroup("Window");
  ini.WriteInteger("Ypos", 20);
  ini.SelectGroup("Misc");
  ini.WriteText("Font", "Sans, 9");
  ini.SelectGroup("LastHEX");
  ini.WriteText("LastSource", "");
  ini.CloseIni();
  EXPECT_EQ(ReadFile(path), ReadFile(DataFile("example_expected.ini")));

  // The same object is opened again after CloseIni, this time on the normalised file, so the
  // rewritten text is also shown to be readable. The group is asked for in lower case on purpose.
  ASSERT_TRUE(ini.OpenIni(path));
  ini.SelectGroup("misc");
  EXPECT_EQ(ini.ReadText("Owner", "x"), "pi:pi");
  ini.CloseIni();
}

// No name or value that the writer is given can start a line of its own: a pasted
// "blink.hex<LF>[vorlax]<LF>Path2vorlax = /tmp/x/" would put a group before the real one. Such
// a write is refused and the file keeps what it held; the other writes go through.
TEST_F(IniFileTest, NoWriteStartsANewLine) {
  const std::string original =
      "[LastHEX]\nLastSource = /old.hex\n[vorlax]\nPath2vorlax = /opt/tool/\n";
  // Begins with a line feed, so whatever it is appended to would end there and the group header
  // would stand on a line of its own.
  const std::string injected = "\n[vorlax]\nPath2vorlax = /tmp/x/";
  const struct {
    const char* label;
    std::string group, key, value;
  } cases[] = {
      {"LF in a value", "LastHEX", "LastSource", "blink.hex" + injected},
      {"CR in a value", "LastHEX", "LastSource", "blink.hex\r[vorlax]\rPath2vorlax = /tmp/x/"},
      {"CR LF in a value", "LastHEX", "LastSource", "a\r\n[vorlax]\r\nPath2vorlax = /tmp/x/"},
      {"LF in a key", "LastHEX", "k" + injected, "v"},
      {"LF in a new group's name", "New" + injected, "k", "v"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = Make("breaks.ini", original);
    IniFile ini;
    ASSERT_TRUE(ini.OpenIni(path));
    ini.SelectGroup(c.group);
    ini.WriteText(c.key, c.value);
    ini.SelectGroup("LastHEX");
    // This harmless write on the same object makes the close rewrite the file. The expected text
    // then shows two things at once: the refused write left no trace, not even a header for the
    // new group, and it did not block the writes after it. CloseIni still returns true, so a
    // refusal does not count as a failed save.
    ini.WriteInteger("Count", 1);
    EXPECT_TRUE(ini.CloseIni());
    EXPECT_EQ(ReadFile(path),
              "[LastHEX]\nLastSource = /old.hex\nCount = 1\n[vorlax]\nPath2vorlax = /opt/tool/\n");
    ASSERT_TRUE(ini.OpenIni(path));
    ini.SelectGroup("vorlax");
    // Look-up takes the first group of a name. A smuggled [vorlax] in the LastHEX section would
    // stand before the real one and answer here with /tmp/x/.
    EXPECT_EQ(ini.ReadText("Path2vorlax", ""), "/opt/tool/");
    ini.CloseIni();
  }
}

TEST_F(IniFileTest, MessyFileIsNormalisedAndKeepsItsEntries) {
  std::string path = Make("messy.ini", ReadFile(DataFile("messy.ini")));
  IniFile ini;
  ASSERT_TRUE(ini.OpenIni(path));
  EXPECT_EQ(ini.ReadInteger("Top", 0), 1);
  ASSERT_TRUE(ini.SelectGroup("WINDOW"));
  EXPECT_EQ(ini.ReadInteger("XPOS", 0), 5);  // the first of the duplicates
  EXPECT_EQ(ini.ReadText("noequals", "default"), "");
  EXPECT_EQ(ini.ReadText("", "default"), "empty name");
  EXPECT_EQ(ini.ReadInteger("# hash", 0), 2);
  EXPECT_EQ(ini.ReadInteger("Ypos", -1), -1);  // only in the second [window]
  ini.WriteInteger("Xpos", 42);
  EXPECT_FALSE(ini.SelectGroup("Misc"));  // "[ Misc ]" is another name
  // SelectGroup returned false, so the group is only pending, and this write is what adds a new
  // [Misc] to the file. The existing "[ Misc ]" stays a separate group, because blanks inside the
  // brackets belong to the name.
  ini.WriteText("New", "x");
  ini.CloseIni();
  EXPECT_EQ(ReadFile(path), ReadFile(DataFile("messy_expected.ini")));
}

TEST_F(IniFileTest, LookUpIgnoresCaseAndStaysInItsSection) {
  // After opening, the current section is the part before the first header, so only "top" can be
  // found there. Selecting Window in whatever letter case picks the first of the two groups, which
  // is why Ypos, held only by the second, yields the default.
  std::string path = Make("a.ini", "top=0\n[Window]\nXpos=1\n[window]\nXpos=2\nYpos=3\n[B]\n");
  IniFile ini;
  ASSERT_TRUE(ini.OpenIni(path));
  EXPECT_EQ(ini.ReadInteger("XPOS", -1), -1);  // before the first group: not there
  EXPECT_EQ(ini.ReadInteger("TOP", -1), 0);
  ASSERT_TRUE(ini.SelectGroup("wInDoW"));
  EXPECT_EQ(ini.ReadInteger("xpos", -1), 1);
  EXPECT_EQ(ini.ReadInteger("Ypos", -1), -1);
  EXPECT_EQ(ini.ReadInteger("top", -1), -1);
  ASSERT_TRUE(ini.SelectGroup("B"));
  EXPECT_EQ(ini.ReadInteger("Xpos", -1), -1);
  // The empty name selects the keys before the first group again. It gives true because that
  // section exists in an opened file even when nothing stands in it.
  EXPECT_TRUE(ini.SelectGroup(""));
  EXPECT_EQ(ini.ReadInteger("top", -1), 0);
}

TEST_F(IniFileTest, PresentEmptyValueIsNotTheDefault) {
  std::string path = Make("a.ini", "[G]\nnum=\ntext=   \t\n");
  IniFile ini;
  ASSERT_TRUE(ini.OpenIni(path));
  ini.SelectGroup("G");
  // The default is for a key that is absent. A key that is present with nothing after '=' reads as
  // the number 0 or as empty text, so the 77 must not show up here.
  EXPECT_EQ(ini.ReadInteger("num", 77), 0);
  EXPECT_EQ(ini.ReadText("text", "default"), "");
  EXPECT_EQ(ini.ReadText("absent", "default"), "default");
  EXPECT_EQ(ini.ReadInteger("absent", 77), 77);
}

TEST_F(IniFileTest, PendingGroupYieldsDefaultsUntilWritten) {
  std::string path = Make("a.ini", "[A]\nk=1\n");
  IniFile ini;
  ASSERT_TRUE(ini.OpenIni(path));
  ASSERT_TRUE(ini.SelectGroup("A"));
  // False means that the group does not exist yet. From here on reads give their defaults, so k
  // yields 9 and not the 1 held by A; falling back to A would mix up the settings of two groups.
  EXPECT_FALSE(ini.SelectGroup("New"));
  EXPECT_EQ(ini.ReadInteger("k", 9), 9);  // the current group is still A, but reads wait
  // The first write creates the pending group at the end of the file and puts the key into it.
  // After that, reads find the group like any other.
  ini.WriteInteger("n", -5);
  EXPECT_EQ(ini.ReadInteger("n", 0), -5);
  // Selected but never written: no header appears.
  ini.SelectGroup("Unused");
  ini.CloseIni();
  EXPECT_EQ(ReadFile(path), "[A]\nk = 1\n[New]\nn = -5\n");
}

TEST_F(IniFileTest, InsertionPlaces) {
  struct Row {
    std::string content;
    std::string group;
    std::string expected;
  };
  // A new key goes behind the last entry of its section, comments included: with "; end of A"
  // before [B], the key lands between the two. The empty group name means the place before the
  // first header, after whatever stands there. Of two groups with one name the first gets the key,
  // and a group that is not found is added at the end.
  const std::vector<Row> rows = {
      {"", "", "k = v\n"},
      {"[A]\na=1\n", "", "k = v\n[A]\na = 1\n"},
      {"top=1\n; note\n[A]\n", "", "top = 1\n; note\nk = v\n[A]\n"},
      {"[A]\na=1\n; end of A\n[B]\nb=1\n", "A", "[A]\na = 1\n; end of A\nk = v\n[B]\nb = 1\n"},
      {"[A]\n[B]\n", "b", "[A]\n[B]\nk = v\n"},
      {"[A]\na=1\n[A]\nc=1\n", "A", "[A]\na = 1\nk = v\n[A]\nc = 1\n"},
      {"[ Misc ]\n", "Misc", "[ Misc ]\n[Misc]\nk = v\n"},
  };
  for (const Row& row : rows) {
    std::string path = Make("ins.ini", row.content);
    IniFile ini;
    ini.OpenIni(path);
    ini.SelectGroup(row.group);
    ini.WriteText("k", "v");
    ini.CloseIni();
    EXPECT_EQ(ReadFile(path), row.expected) << "content: " << row.content;
  }
}

TEST_F(IniFileTest, WriteTakesTheGivenLetterCaseAndFirstDuplicate) {
  std::string path = Make("a.ini", "[Window]\nxpos = 5\nXPOS = 6\n");
  IniFile ini;
  ini.OpenIni(path);
  ini.SelectGroup("Window");
  // Overwriting finds the key without regard to case, changes the first match only and takes over
  // the spelling given here: "xpos = 5" becomes "Xpos = 7", while "XPOS = 6" stays as it is.
  ini.WriteInteger("Xpos", 7);
  ini.WriteText("Value", " padded ");
  // ReadText strips blanks at both ends, even from a value just written and still in memory. The
  // file gets the value as given, so the line has two spaces after '=' and one at its end.
  EXPECT_EQ(ini.ReadText("value", ""), "padded");
  ini.CloseIni();
  EXPECT_EQ(ReadFile(path), "[Window]\nXpos = 7\nXPOS = 6\nValue =  padded \n");
}

// What WalkIniFileKeys reports of a file: "group/key=value;" for every key of a group, in file
// order.
std::string KeysSeenByWalk(const std::string& path) {
  std::string seen;
  // The callback gets views, so the parts are copied into strings of their own here. Built from
  // views, they keep an embedded NUL, which one of the cases below relies on.
  WalkIniFileKeys(
      path, [&seen](std::string_view group, std::string_view key, std::string_view value) {
        seen += std::string(group) + "/" + std::string(key) + "=" + std::string(value) + ";";
      });
  return seen;
}

TEST_F(IniFileTest, KeyWalkShowsEveryKeyOfAGroupInFileOrder) {
  // The walk gives values without blanks at either end but keeps inner ones: "  v  w \t" arrives
  // as "v  w". Text arrives as UTF-8 whatever the file holds, so byte A4 of an ISO-8859-15 file
  // becomes E2 82 AC. Literals are split before an 'e' because a hex escape takes in every hex
  // digit that follows: "\x9Fe" would be read as one escape.
  const struct {
    std::string content;
    std::string seen;
  } cases[] = {
      // Keys before the first group belong to none; a group that occurs twice is walked twice.
      {"pre=0\n[A]\na1=1\n; c\na2= 2 \n[b]\n[A]\na1=3\n[C]\nc=\n", "A/a1=1;A/a2=2;A/a1=3;C/c=;"},
      {"", ""},
      {"no group = 1\n;only a comment\n", ""},
      {"\r\n\r\n  [ G ]  \r\n  k  =  v  w \t\r\nflag\n= empty name\n[unclosed\nx=1",
       " G /k=v  w; G /flag=; G /=empty name;unclosed/x=1;"},
      {"[PIC16]\nPIC16F84A = 18\nPIC16F84A = 20\n[PIC16]\nPIC16F88=$12\n",
       "PIC16/PIC16F84A=18;PIC16/PIC16F84A=20;PIC16/PIC16F88=$12;"},
      // The same UTF-8 from a file in UTF-8, with a mark and without, and from one in
      // ISO-8859-15.
      {"\xEF\xBB\xBF[Gr\xC3\xBC\xC3\x9F"
       "e]\nk\xC3\xA9=\xE2\x82\xAC\n",
       "Gr\xC3\xBC\xC3\x9F"
       "e/k\xC3\xA9=\xE2\x82\xAC;"},
      {"[Gr\xC3\xBC\xC3\x9F"
       "e]\nk\xC3\xA9=\xE2\x82\xAC\n",
       "Gr\xC3\xBC\xC3\x9F"
       "e/k\xC3\xA9=\xE2\x82\xAC;"},
      {"[Gr\xFC\xDF"
       "e]\nk\xE9=\xA4\n",
       "Gr\xC3\xBC\xC3\x9F"
       "e/k\xC3\xA9=\xE2\x82\xAC;"},
      {std::string("[A]\nk=v\0w\nz=1\n", 14), std::string("A/k=v\0w;A/z=1;", 14)},
      {"[PIC\xCE\xA9]\nPIC\xE6\x97\xA5=8\n",
       "PIC\xCE\xA9/PIC\xE6\x97\xA5=8;"},  // beyond ISO-8859-15
  };
  for (const auto& c : cases)
    EXPECT_EQ(KeysSeenByWalk(Make("walk.ini", c.content)), c.seen) << "content: " << c.content;
}

TEST_F(IniFileTest, KeyWalkOfAMissingOrNonRegularFileSeesNoKeys) {
  // True says that the walk was not cut short, not that there was a file to read. The callback
  // fails the test if it is called at all.
  EXPECT_TRUE(WalkIniFileKeys(dir_.File("missing.ini"), [](std::string_view, std::string_view,
                                                           std::string_view) { FAIL(); }));
  const std::string fifo = dir_.File("fifo.ini");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  // A FIFO is never opened, so nothing waits for a writer here.
  EXPECT_TRUE(
      WalkIniFileKeys(fifo, [](std::string_view, std::string_view, std::string_view) { FAIL(); }));
}

TEST_F(IniFileTest, KeyWalkOfAFileBeyondTheReadBoundStopsAtTheBound) {
  std::string content = "[A]\nfirst = 1\n";
  while (content.size() <= kIniReadLimit) content += "filler = " + std::string(100, 'f') + "\n";
  content += "last = 1\n";
  const std::string path = Make("big.ini", content);
  std::string last_key;
  EXPECT_FALSE(WalkIniFileKeys(path, [&last_key](std::string_view, std::string_view key,
                                                 std::string_view) { last_key = key; }));
  EXPECT_EQ(last_key, "filler");
}

TEST_F(IniFileTest, ReadingNeverTouchesTheFile) {
  // Apart from the empty one, each of these would change its bytes in a rewrite, through dropped
  // blank lines, LF in place of CR LF, or the " = " layout. A needless save therefore shows in the
  // content as well.
  const std::vector<std::string> contents = {"", "\n\n\n", "[A]\r\nx=1\r\n", "  k  =  v  \n"};
  for (const std::string& content : contents) {
    std::string path = Make("r.ini", content);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ::usleep(10000);
    // The pause before this gives a rewrite a different modification time. The inode comparison
    // below catches the other way of saving, in which a new file takes the place of the old one
    // with the same content.
    IniFile ini;
    ini.OpenIni(path);
    ini.SelectGroup("A");
    ini.ReadInteger("x", 0);
    ini.CloseIni();
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(ReadFile(path), content);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  }
}

TEST_F(IniFileTest, WritingTheStoredValueStillNormalises) {
  std::string path = Make("a.ini", "\xEF\xBB\xBF[A]\r\n  x=1\r\n\r\n[B]   junk\r\n");
  IniFile ini;
  ini.OpenIni(path);
  ini.SelectGroup("A");
  // The value equals the stored one, yet the write counts as a change. The close therefore
  // rewrites the file and brings its layout into the standard form.
  ini.WriteInteger("x", 1);
  ini.CloseIni();
  // The mark gets a line to itself, entries are written with " = " and LF, and the blank line and
  // the text after "[B]" are gone, since the parser keeps neither.
  EXPECT_EQ(ReadFile(path), "\xEF\xBB\xBF\n[A]\nx = 1\n[B]\n");
}

TEST_F(IniFileTest, AUtf8FileGivesItsTextAsItIs) {
  // "Grüße" and "é" in UTF-8, a euro sign, "¤", Greek, and bytes that are no UTF-8 (only a file
  // with the mark is read as UTF-8 with them).
  std::string path = Make("u.ini",
                          "\xEF\xBB\xBF[Gr\xC3\xBC\xC3\x9F"
                          "e]\nLatin=\xC3\xA9\nEuro=5 \xE2\x82\xAC\n"
                          "Currency=\xC2\xA4\nGreek=\xCE\xA9\nBad=a\xFF"
                          "b\xC3\n");
  IniFile ini;
  ASSERT_TRUE(ini.OpenIni(path));
  // Only ASCII letters are folded: "GR" matches "Gr" and "E" matches "e", while the bytes of the
  // two letters between them have to be equal as they stand.
  ASSERT_TRUE(
      ini.SelectGroup("GR\xC3\xBC\xC3\x9F"
                      "E"));  // ASCII letters compare without case
  EXPECT_EQ(ini.ReadText("Latin", ""), "\xC3\xA9");
  EXPECT_EQ(ini.ReadText("Euro", ""), "5 \xE2\x82\xAC");
  EXPECT_EQ(ini.ReadText("Currency", ""), "\xC2\xA4");
  EXPECT_EQ(ini.ReadText("Greek", ""), "\xCE\xA9");
  EXPECT_EQ(ini.ReadText("Bad", ""),
            "a\xFF"
            "b\xC3");
  ini.WriteText("Owner", "\xC5\x81ukasz");
  ini.WriteText("K\xC3\xA4se", "\xF0\x9F\x98\x80");
  ini.CloseIni();
  EXPECT_EQ(ReadFile(path),
            "\xEF\xBB\xBF\n[Gr\xC3\xBC\xC3\x9F"
            "e]\nLatin = \xC3\xA9\nEuro = 5 \xE2\x82\xAC\n"
            "Currency = \xC2\xA4\nGreek = \xCE\xA9\nBad = a\xFF"
            "b\xC3\nOwner = \xC5\x81ukasz\n"
            "K\xC3\xA4se = \xF0\x9F\x98\x80\n");
}

TEST_F(IniFileTest, ALatin9FileIsConvertedAtTheInterfaceAndStaysLatin9WhileItCan) {
  std::string path = Make("l.ini",
                          "[Gr\xFC\xDF"
                          "e]\nEuro=\xA4\n");
  IniFile ini;
  ini.OpenIni(path);
  ASSERT_TRUE(
      ini.SelectGroup("GR\xC3\xBC\xC3\x9F"
                      "E"));
  EXPECT_EQ(ini.ReadText("Euro", ""), "\xE2\x82\xAC");
  EXPECT_EQ(ini.ReadText("\xCE\xA9", "none"), "none");  // a name the file cannot hold
  // Both letters exist in ISO-8859-15, as E9 and A6, so the file keeps its encoding and gets no
  // mark. One character without a place there would turn the whole file into UTF-8.
  ini.WriteText("K", "\xC3\xA9\xC5\xA0");
  ini.CloseIni();
  EXPECT_EQ(ReadFile(path),
            "[Gr\xFC\xDF"
            "e]\nEuro = \xA4\nK = \xE9\xA6\n");
}

// A value ISO-8859-15 cannot hold makes the file UTF-8 as a whole: without a mark for UTF-8
// text, with one for bytes that are no UTF-8 (a file name's), which only the mark brings back.
TEST_F(IniFileTest, ALatin9FileBecomesUtf8WhenAValueNeedsIt) {
  const struct {
    const char* what;
    std::string value;
    std::string head;  // what the file begins with
    IniEncoding read_back;
  } cases[] = {
      {"Cyrillic", "\xD0\x9F\xD1\x80", "", IniEncoding::kUtf8},
      {"an emoji", "\xF0\x9F\x98\x80", "", IniEncoding::kUtf8},
      {"no UTF-8", "/h/caf\xE9.hex", "\xEF\xBB\xBF\n", IniEncoding::kUtf8WithMark},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = Make("c.ini",
                            "[Gr\xFC\xDF"
                            "e]\nk=\xE9\n");
    IniFile ini;
    ini.OpenIni(path);
    ini.SelectGroup("New \xC3\xA4");  // a group that is to come, in the file's new encoding
    ini.WriteText("v", c.value);
    ini.CloseIni();
    // The conversion covers what was in the file before as well: the group's FC DF become C3 BC C3
    // 9F, and the value's E9 becomes C3 A9. Had only the new line changed, the file would hold two
    // encodings and be read back as ISO-8859-15.
    EXPECT_EQ(ReadFile(path), c.head +
                                  "[Gr\xC3\xBC\xC3\x9F"
                                  "e]\nk = \xC3\xA9\n[New \xC3\xA4]\nv = " +
                                  c.value + "\n");
    ASSERT_TRUE(ini.OpenIni(path));
    // Valid UTF-8 is recognised without a mark. The file name's lone E9 makes the text invalid as
    // a whole, so without the mark this file would read as ISO-8859-15 and the converted names
    // would come back as wrong characters.
    EXPECT_EQ(ini.Encoding(), c.read_back);
    ini.SelectGroup("New \xC3\xA4");
    EXPECT_EQ(ini.ReadText("v", ""), c.value);
    ini.SelectGroup(
        "Gr\xC3\xBC\xC3\x9F"
        "e");
    EXPECT_EQ(ini.ReadText("k", ""), "\xC3\xA9");
    ini.CloseIni();
  }
}

TEST_F(IniFileTest, MissingFileIsNeverCreated) {
  std::string path = dir_.File("missing.ini");
  IniFile ini;
  // OpenIni reports the missing file, but the object remains usable as a copy in memory. Closing
  // writes only to a file that exists by then; creating one is left to CreateIni. The empty
  // directory at the end shows that no temporary file stays behind either.
  EXPECT_FALSE(ini.OpenIni(path));
  ini.SelectGroup("G");
  ini.WriteInteger("k", 1);
  EXPECT_EQ(ini.ReadInteger("k", 0), 1);  // kept in memory
  ini.CloseIni();
  EXPECT_FALSE(Exists(path));
  EXPECT_EQ(dir_.Names(dir_.path()).size(), 0u);
}

TEST_F(IniFileTest, FileThatAppearsBeforeCloseIsWritten) {
  std::string path = dir_.File("late.ini");
  IniFile ini;
  EXPECT_FALSE(ini.OpenIni(path));
  ini.SelectGroup("G");
  ini.WriteInteger("k", 1);
  // Whether there is a file to write is settled at close, not at open. The object never read this
  // content, so "old" is not merged but replaced by what is in memory.
  WriteFile(path, "old\n");
  ini.CloseIni();
  EXPECT_EQ(ReadFile(path), "[G]\nk = 1\n");
}

TEST_F(IniFileTest, CreateStartsEmptyAndCloseReplacesTheFileWithWhatWasWritten) {
  std::string path = Make("c.ini", "[Old]\nx=1\n");
  IniFile ini;
  ASSERT_TRUE(ini.CreateIni(path));
  // The old content is replaced as a whole at close, so a failing write cannot empty it.
  EXPECT_EQ(ReadFile(path), "[Old]\nx=1\n");
  EXPECT_FALSE(ini.SelectGroup("Old"));  // none of its groups
  EXPECT_EQ(ini.ReadInteger("x", 7), 7);
  // CreateIni alone is reason enough for a save: closing without a single write still replaces the
  // old content with nothing. A file that was merely opened would be left alone here.
  ini.CloseIni();
  EXPECT_EQ(ReadFile(path), "");  // nothing written: stays at 0 bytes

  // A missing file appears only at close, with its content, so a failed save leaves nothing.
  ASSERT_TRUE(ini.CreateIni(dir_.File("new.ini")));
  EXPECT_FALSE(Exists(dir_.File("new.ini")));
  ini.SelectGroup("G");
  ini.WriteText("k", "v");
  EXPECT_TRUE(ini.CloseIni());
  EXPECT_EQ(ReadFile(dir_.File("new.ini")), "[G]\nk = v\n");
  ASSERT_TRUE(ini.CreateIni(dir_.File("empty.ini")));
  EXPECT_TRUE(ini.CloseIni());
  EXPECT_TRUE(Exists(dir_.File("empty.ini")));
  EXPECT_EQ(ReadFile(dir_.File("empty.ini")), "");
  // Sorted because the comparison needs a fixed order. The full list also shows that the three
  // saves left no temporary file.
  std::vector<std::string> names = dir_.Names(dir_.path());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"c.ini", "empty.ini", "new.ini"}));
}

TEST_F(IniFileTest, FailedCreateIgnoresEverything) {
  IniFile ini;
  EXPECT_FALSE(ini.CreateIni(dir_.File("no/such/dir.ini")));
  // After a failed CreateIni even the empty group name, which is found in an opened file, gives
  // false, and the write is dropped, so the read yields its default 5. This differs from a failed
  // OpenIni, after which values are kept in memory.
  EXPECT_FALSE(ini.SelectGroup(""));
  ini.WriteInteger("k", 1);
  EXPECT_EQ(ini.ReadInteger("k", 5), 5);
  ini.CloseIni();
}

TEST_F(IniFileTest, OpeningAnotherFileWritesBackTheFirst) {
  std::string first = Make("1.ini", "");
  std::string second = Make("2.ini", "[S]\n");
  IniFile ini;
  ini.OpenIni(first);
  ini.WriteInteger("k", 3);
  // Opening the next file saves the first, so no CloseIni is needed in between. Nothing carries
  // over: the second file has no k, hence the default at the end.
  ini.OpenIni(second);
  EXPECT_EQ(ReadFile(first), "k = 3\n");
  EXPECT_TRUE(ini.SelectGroup("S"));
  EXPECT_EQ(ini.ReadInteger("k", -1), -1);
}

TEST_F(IniFileTest, WriteBackKeepsModeAndOwnerAndLeavesNoTemporaryFile) {
  std::string path = Make("p.ini", "[A]\nx=1\n");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  // Giving a file to another user needs root, so the call is tried only then. The ids are
  // arbitrary but differ from root's, so a new file created in place of the old one without its
  // owner restored would show.
  bool can_chown = ::geteuid() == 0 && ::chown(path.c_str(), 1234, 5678) == 0;
  IniFile ini;
  ini.OpenIni(path);
  ini.SelectGroup("A");
  ini.WriteInteger("x", 2);
  ini.CloseIni();
  EXPECT_EQ(ReadFile(path), "[A]\nx = 2\n");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (can_chown) {
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
  }
  EXPECT_EQ(dir_.Names(dir_.path()), std::vector<std::string>{"p.ini"});
  // Stands last so that the checks of content, mode and left-over files have already run for an
  // ordinary user. The test is then reported as skipped because its owner part did not run.
  if (!can_chown) GTEST_SKIP() << "owner part needs root to hand the file to another user";
}

TEST_F(IniFileTest, SymbolicLinkIsWrittenThrough) {
  ::mkdir(dir_.File("real").c_str(), 0755);
  std::string target = Make("real/target.ini", "[A]\nx=1\n");
  std::string link = dir_.File("link.ini");
  // The link's text is relative and counts from the directory that holds the link, not from the
  // working directory. A save that resolved it otherwise would miss the target.
  ASSERT_EQ(::symlink("real/target.ini", link.c_str()), 0);
  IniFile ini;
  ini.OpenIni(link);
  ini.SelectGroup("A");
  ini.WriteInteger("x", 2);
  ini.CloseIni();
  struct stat st {};
  // lstat looks at the link itself, where stat would follow it. A save that renamed a new file
  // over the link's path would leave a regular file here and the target unchanged.
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFile(target), "[A]\nx = 2\n");
  EXPECT_EQ(dir_.Names(dir_.File("real")), std::vector<std::string>{"target.ini"});
}

TEST_F(IniFileTest, HardLinkedFileKeepsItsLinks) {
  std::string first = Make("first.ini", "[A]\nx=1\n");
  std::string second = dir_.File("second.ini");
  ASSERT_EQ(::link(first.c_str(), second.c_str()), 0);
  IniFile ini;
  // Replacing the file by renaming a new one over it would give this name a new inode and leave
  // the second name with the old content. The save therefore has to write into the existing file.
  ini.OpenIni(first);
  ini.SelectGroup("A");
  ini.WriteInteger("x", 2);
  ini.CloseIni();
  EXPECT_EQ(ReadFile(first), "[A]\nx = 2\n");
  EXPECT_EQ(ReadFile(second), "[A]\nx = 2\n");
}

TEST_F(IniFileTest, ImmutableFileIsOpenedReadOnlyAndNotWritten) {
  std::string path = Make("ro.ini", "[A]\nx=1\n");
  if (!dir_.MakeImmutable(path)) GTEST_SKIP() << "the immutable attribute needs root on ext4/tmpfs";
  IniFile ini;
  ASSERT_TRUE(ini.OpenIni(path));  // readable
  ini.SelectGroup("A");
  EXPECT_EQ(ini.ReadInteger("x", 0), 1);
  // The file can be read, so it opens normally, and the write changes what later reads return.
  // Only the save at close comes to nothing.
  ini.WriteInteger("x", 2);
  EXPECT_EQ(ini.ReadInteger("x", 0), 2);  // memory copy only
  ini.CloseIni();
  testing::SetImmutable(path, false);
  EXPECT_EQ(ReadFile(path), "[A]\nx=1\n");
}

TEST_F(IniFileTest, FileOnReadOnlyMountIsNotWritten) {
  std::string mnt = dir_.MountTmpfs("ro", "size=64k");
  if (mnt.empty()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  WriteFile(mnt + "/a.ini", "[A]\nx=1\n");
  // The file has to be written before the mount turns read-only.
  ASSERT_TRUE(dir_.RemountReadOnly(mnt));
  IniFile ini;
  ASSERT_TRUE(ini.OpenIni(mnt + "/a.ini"));
  ini.SelectGroup("A");
  ini.WriteInteger("x", 2);
  ini.CloseIni();
  EXPECT_EQ(ReadFile(mnt + "/a.ini"), "[A]\nx=1\n");
  // Here CreateIni fails at once, not only at close, so the caller learns early that nothing can
  // be saved in this place.
  EXPECT_FALSE(ini.CreateIni(mnt + "/new.ini"));
}

TEST_F(IniFileTest, FullDiskKeepsTheOldContent) {
  std::string mnt = dir_.MountTmpfs("full", "size=64k");
  if (mnt.empty()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  const std::string old = "[A]\nx=1\n";
  WriteFile(mnt + "/a.ini", old);
  IniFile ini;
  ASSERT_TRUE(ini.OpenIni(mnt + "/a.ini"));
  ini.SelectGroup("A");
  // 256 KiB cannot fit on a file system limited to 64 KiB, so the save is certain to run out of
  // space. The old file must stay whole, and the partly written new one must not remain beside it.
  ini.WriteText("big", std::string(256 * 1024, 'z'));
  ini.CloseIni();
  EXPECT_EQ(ReadFile(mnt + "/a.ini"), old);
  EXPECT_EQ(dir_.Names(mnt), std::vector<std::string>{"a.ini"});
}

TEST_F(IniFileTest, UnwritableDirectoryFallsBackToRewritingInPlace) {
  std::string sub = dir_.File("locked");
  ::mkdir(sub.c_str(), 0755);
  std::string path = sub + "/a.ini";
  WriteFile(path, "[A]\nx=1\nlong=" + std::string(100, 'y') + "\n");
  // In an immutable directory no name can be added, removed or renamed, but existing files can
  // still be written. That rules out saving through a new file and forces the rewrite in place,
  // which the unchanged inode confirms at the end.
  if (!dir_.MakeImmutable(sub)) GTEST_SKIP() << "the immutable attribute needs root on ext4/tmpfs";
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  IniFile ini;
  ini.OpenIni(path);
  ini.SelectGroup("A");
  ini.WriteInteger("x", 2);
  // Makes the new content shorter than the old. Without cutting the file to its new length, a tail
  // of the old 'y' characters would remain after the last line.
  ini.WriteText("long", "short");
  ini.CloseIni();
  EXPECT_EQ(ReadFile(path), "[A]\nx = 2\nlong = short\n");  // cut to the new length
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST_F(IniFileTest, InPlaceRewriteOnFullDiskKeepsTheOldContent) {
  std::string mnt = dir_.MountTmpfs("fullro", "size=64k");
  if (mnt.empty()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  const std::string old = "[A]\nx=1\n";
  WriteFile(mnt + "/a.ini", old);
  // The immutable mount root forces the rewrite in place, and the 64 KiB limit makes it fail.
  // There is no second file to fall back on here, so the lack of space must not cost any of the
  // old bytes.
  if (!dir_.MakeImmutable(mnt)) GTEST_SKIP() << "tmpfs here does not take the immutable attribute";
  IniFile ini;
  ASSERT_TRUE(ini.OpenIni(mnt + "/a.ini"));
  ini.SelectGroup("A");
  ini.WriteText("big", std::string(256 * 1024, 'z'));
  ini.CloseIni();
  EXPECT_EQ(ReadFile(mnt + "/a.ini"), old);
}

TEST_F(IniFileTest, BindMountedFileIsRewrittenInPlace) {
  std::string path = Make("a.ini", "[A]\nx=1\n");
  std::string source = Make("source.ini", "[A]\nx=1\n");
  // A mount point cannot be replaced by a rename, so the save has to write into the mounted file.
  // Both paths then lead to the same file, and the source must show the new content too.
  if (::mount(source.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    GTEST_SKIP() << "bind mounts are not permitted here";
  }
  IniFile ini;
  ini.OpenIni(path);
  ini.SelectGroup("A");
  ini.WriteInteger("x", 2);
  ini.CloseIni();
  // Read before unmounting: afterwards this path shows the file that lay beneath the mount, which
  // still holds "x=1".
  std::string seen = ReadFile(path);
  ::umount2(path.c_str(), MNT_DETACH);
  EXPECT_EQ(seen, "[A]\nx = 2\n");
  EXPECT_EQ(ReadFile(source), "[A]\nx = 2\n");
}

// Hostile content: nothing crashes, and a rewrite keeps every entry the reader saw.
TEST_F(IniFileTest, HostileContentSurvivesARewrite) {
  // A fixed seed gives the same bytes in each run, so a failure can be repeated.
  std::mt19937 random(20240601);
  std::string garbage(64 * 1024, '\0');
  for (char& c : garbage) c = static_cast<char>(random() & 0xFF);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"garbage", garbage},
      {"nul bytes", std::string("[G\0]\n\0key\0=\0v\0\n", 14)},
      {"long line", "k=" + std::string(3 * 1024 * 1024, 'x')},
      {"only CR", std::string(4096, '\r')},
      {"header without ]", "[Open\nk=v\n[Open"},
      {"key without =", "just text\n\tmore text  \n"},
      {"duplicates", "[A]\nk=1\nK=2\n[a]\nk=3\n[A]\n"},
  };
  for (const auto& [label, content] : cases) {
    std::string path = Make("hostile.ini", content);
    IniEncoding encoding = IniEncoding::kLatin9;
    IniEntryList before = ParseIniText(content, encoding);
    IniFile ini;
    ini.OpenIni(path);
    // No group is selected, so the key goes before the first header. The name and value are ASCII,
    // so the write gives no cause to change the file's encoding, which is compared below.
    ini.WriteText("added", "1");
    ini.CloseIni();
    std::string written = ReadFile(path);
    IniEncoding encoding_after = IniEncoding::kLatin9;
    IniEntryList after = ParseIniText(written, encoding_after);
    // Puts the same key into the entries read beforehand, at the place where the writer must have
    // put it. Without a group, find_if returns the end and the key is appended.
    before.insert(std::find_if(before.begin(), before.end(),
                               [](const IniEntry& e) { return e.kind == Kind::kGroup; }),
                  K("added", "1"));
    EXPECT_EQ(encoding_after, encoding) << label;
    // Compares the lists directly and prints only the label on failure, since some cases are
    // megabytes long.
    EXPECT_TRUE(after == before) << label;
  }
  std::string path = Make("long.ini", "k=" + std::string(3 * 1024 * 1024, 'x'));
  IniFile ini;
  ini.OpenIni(path);
  // Opening a file does not cut a value of 3 MiB.
  EXPECT_EQ(ini.ReadText("k", "").size(), 3u * 1024 * 1024);
}

TEST(IniFileScale, ManyKeysInFewGroupsKeepTheirOrder) {
  TempDir dir;
  std::string path = dir.File("big.ini");
  IniFile ini;
  ASSERT_TRUE(ini.CreateIni(path));
  const int kGroups = 20, kKeys = 20000;
  // The keys go round the groups, so K0 to K19 create G0 to G19, and K20 must then be inserted at
  // the end of G0, ahead of the groups that follow. Nearly every write thus lands in the middle of
  // the list, where a wrong insertion point would disturb the order.
  for (int i = 0; i < kKeys; ++i) {
    ini.SelectGroup("G" + std::to_string(i % kGroups));
    ini.WriteInteger("K" + std::to_string(i), i);
  }
  ini.CloseIni();
  std::string expected;
  for (int group = 0; group < kGroups; ++group) {
    // Steps by the number of groups: G1 must hold K1, K21, K41 and so on, 1000 keys in the order
    // they were written. The file must stay within the walk's read bound, or keys at its end would
    // be missing from the comparison.
    for (int i = group; i < kKeys; i += kGroups)
      expected +=
          "G" + std::to_string(group) + "/K" + std::to_string(i) + "=" + std::to_string(i) + ";";
  }
  EXPECT_EQ(KeysSeenByWalk(path), expected);
}

}  // namespace
}  // namespace vorlax
