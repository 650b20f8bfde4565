// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of splitting text files into lines, reading them from disk, and appending lines to a
// read-only text view.
#include "models/line_reader.h"

#include "../../support/privileges.h"
#include "../support/text_file_lines.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vorlax {
namespace {

using Lines = std::vector<std::string>;
using testing::ReadTextFileLines;

std::string Bytes(const char* text, size_t size) { return std::string(text, size); }

TEST(LineReaderTest, SplitsAtEveryTerminator) {
  const struct {
    std::string content;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\nb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\n\rb", {"a", "", "b"}},  // LF CR is two terminators
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"\n", {""}},
      {"\r\n", {""}},
      {"\n\n\nx", {"", "", "", "x"}},
      {"x\n\n", {"x", ""}},
      {Bytes("a\0b", 3), {"a", "b"}},
      {Bytes("a\0\n", 3), {"a", ""}},
      {Bytes("a\r\0b", 4), {"a", "", "b"}},
      {Bytes("\0", 1), {""}},
      {Bytes("ab\0", 3), {"ab"}},
      {"\xef\xbb\xbfhead\nnext", {"\xef\xbb\xbfhead", "next"}},
      {"\xa4 \xe9\t\x01", {"\xa4 \xe9\t\x01"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitTextLines(c.content), c.lines) << ::testing::PrintToString(c.content);
  }
}

TEST(LineReaderTest, LongLinesAreKeptWhole) {
  const std::string big(5 * 1024 * 1024, 'z');
  const Lines lines = SplitTextLines("a\r\n" + big + "\r\nb");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "a");
  EXPECT_EQ(lines[1], big);
  EXPECT_EQ(lines[2], "b");
}

class LineReaderFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/line_reader_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code failed;  // a scratch folder left behind fails no test
    std::filesystem::remove_all(dir_, failed);
  }
  std::string Write(const std::string& name, const std::string& content) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  std::string dir_;
};

TEST_F(LineReaderFileTest, ReadsAFile) {
  const std::string longest(kTextLineLimit, 'q');
  const std::string path =
      Write("info.txt", "first\r\n\r\n" + longest + "\n" + longest + "qq\nlast");
  Lines lines = {"stale"};
  std::string error = "stale";
  EXPECT_EQ(ReadTextFileLines(path, kInfoReadLimit, lines, error), ReadResult::kRead);
  // A line beyond the line bound is cut and marked; one at the bound is whole.
  EXPECT_TRUE(lines == (Lines{"first", "", longest, longest + " [...]", "last"}));
  EXPECT_EQ(error, "");
}

TEST_F(LineReaderFileTest, EmptyFileHasNoLines) {
  Lines lines = {"stale"};
  std::string error;
  EXPECT_EQ(ReadTextFileLines(Write("empty.txt", ""), kInfoReadLimit, lines, error),
            ReadResult::kRead);
  EXPECT_TRUE(lines.empty());
}

TEST_F(LineReaderFileTest, MissingFile) {
  Lines lines = {"stale"};
  std::string error = "stale";
  EXPECT_EQ(ReadTextFileLines(dir_ + "/none.txt", kInfoReadLimit, lines, error),
            ReadResult::kMissing);
  EXPECT_EQ(ReadTextFileLines(Write("plain", "x") + "/below", kInfoReadLimit, lines, error),
            ReadResult::kMissing);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(error, "");
}

TEST_F(LineReaderFileTest, DirectoryIsUnreadable) {
  const std::string path = dir_ + "/info.txt";
  ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
  Lines lines = {"stale"};
  std::string error;
  EXPECT_EQ(ReadTextFileLines(path, kInfoReadLimit, lines, error), ReadResult::kUnreadable);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(error, "not a regular file");
}

// Permissions do not bind root: the read runs in a child that has given up its privileges.
TEST_F(LineReaderFileTest, FileWithoutPermissionIsUnreadable) {
  const std::string path = Write("secret.txt", "x\n");
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  const int status = test_support::RunUnprivileged([&] {
    Lines lines;
    std::string error;
    return ReadTextFileLines(path, kInfoReadLimit, lines, error) == ReadResult::kUnreadable &&
                   error == "Permission denied" && lines.empty()
               ? 0
               : 1;
  });
  ASSERT_NE(status, test_support::kCannotDropPrivileges) << "privileges cannot be dropped here";
  EXPECT_EQ(status, 0);
}

// FIFOs, devices and directories, also behind links, are never opened: nothing blocks, and a
// device that feeds without end is not read.
TEST_F(LineReaderFileTest, OnlyRegularFilesAreRead) {
  ASSERT_EQ(mkfifo((dir_ + "/fifo").c_str(), 0644), 0);
  ASSERT_EQ(mkdir((dir_ + "/directory").c_str(), 0755), 0);
  Lines names = {"fifo", "directory"};
  // A device node of our own (the numbers of the zero device), never a real one under /dev.
  if (mknod((dir_ + "/device").c_str(), S_IFCHR | 0644, makedev(1, 5)) == 0) {
    names.push_back("device");
  }
  for (const char* target : {"fifo", "directory", "device"}) {
    const std::string link = std::string("link-to-") + target;
    ASSERT_EQ(symlink((dir_ + "/" + target).c_str(), (dir_ + "/" + link).c_str()), 0);
    names.push_back(link);
  }
  ASSERT_EQ(symlink("/dev/zero", (dir_ + "/link-to-zero").c_str()), 0);
  names.push_back("link-to-zero");
  for (const std::string& name : names) {
    Lines lines = {"stale"};
    std::string error;
    EXPECT_EQ(ReadTextFileLines(dir_ + "/" + name, kInfoReadLimit, lines, error),
              ReadResult::kUnreadable)
        << name;
    EXPECT_TRUE(lines.empty()) << name;
    EXPECT_EQ(error, "not a regular file") << name;
  }
}

TEST_F(LineReaderFileTest, HugeFileIsReadUpToTheBoundInWholeLines) {
  // 100 MB of HEX records: the first lines within the bound, then one line saying so.
  const std::string record = ":10010000214601360121470136007EFE09D2190140\r\n";
  std::string chunk;
  while (chunk.size() < (1 << 20)) chunk += record;
  const std::string path = dir_ + "/big.hex";
  {
    std::ofstream out(path, std::ios::binary);
    for (size_t written = 0; written < 100u * 1000 * 1000; written += chunk.size()) out << chunk;
  }
  const struct {
    size_t limit;
    const char* notice;
  } bounds[] = {
      {kInfoReadLimit, "[The rest of the file is not shown: only its first 1 MiB are read.]"},
      {kHexReadLimit, "[The rest of the file is not shown: only its first 16 MiB are read.]"},
  };
  for (const auto& bound : bounds) {
    SCOPED_TRACE(bound.limit);
    Lines lines;
    std::string error;
    ASSERT_EQ(ReadTextFileLines(path, bound.limit, lines, error), ReadResult::kRead);
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(lines.back(), bound.notice);
    EXPECT_EQ(TruncationNotice(bound.limit), bound.notice);
    const std::string whole = record.substr(0, record.size() - 2);
    size_t bytes = 0;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      EXPECT_EQ(lines[i], whole) << "line " << i;
      if (lines[i] != whole) break;
      bytes += record.size();
    }
    EXPECT_LE(bytes, bound.limit);
    EXPECT_GT(bytes, bound.limit - record.size() - 1);
    // A file of exactly the bound is whole, without the notice.
    std::string exact;
    while (exact.size() < bound.limit) exact += record;
    exact.resize(bound.limit);
    std::ofstream(dir_ + "/exact.txt", std::ios::binary) << exact;
    ASSERT_EQ(ReadTextFileLines(dir_ + "/exact.txt", bound.limit, lines, error), ReadResult::kRead);
    EXPECT_EQ(lines.size(), (bound.limit + record.size() - 1) / record.size());
    EXPECT_NE(lines.back(), bound.notice);
    // One line of exactly the bound: read whole (and cut at the line bound), without the notice.
    std::ofstream(dir_ + "/line.txt", std::ios::binary) << std::string(bound.limit, 'x');
    ASSERT_EQ(ReadTextFileLines(dir_ + "/line.txt", bound.limit, lines, error), ReadResult::kRead);
    EXPECT_TRUE(lines.size() == 1 && lines[0].size() == kTextLineLimit + 6);
  }
}

TEST(TextViewTest, ViewTextToAppend) {
  const struct {
    std::string view;  // what the view holds before
    Lines lines;
    std::string text;  // what it holds after
  } cases[] = {
      {"", {}, ""},
      {"", {""}, ""},
      {"", {"", "", "first"}, "first"},  // leading empty lines do not show
      {"", {"a"}, "a"},
      {"", {"a", "b"}, "a\nb"},
      {"", {"a", ""}, "a\n"},
      {"", {"a", "", ""}, "a\n\n"},
      {"", {"a", "", "b"}, "a\n\nb"},
      {"x", {}, "x"},
      {"x", {""}, "x\n"},
      {"x", {"a", "b"}, "x\na\nb"},
      {"x\n", {"", "a"}, "x\n\n\na"},
  };
  for (const auto& c : cases) {
    const std::string label =
        ::testing::PrintToString(c.view) + " + " + ::testing::PrintToString(c.lines);
    EXPECT_EQ(c.view + ViewTextToAppend(!c.view.empty(), c.lines), c.text) << label;
    // One line a call, as the program appends single lines, gives the same text.
    std::string view = c.view;
    for (const std::string& line : c.lines) view += ViewTextToAppend(!view.empty(), {line});
    EXPECT_EQ(view, c.text) << label;
  }
}

TEST(TextViewTest, CrLfFileShowsNoStrayCharacters) {
  EXPECT_EQ(ViewTextToAppend(false, SplitTextLines("\r\n\r\nHello\r\nWorld\r\n")), "Hello\nWorld");
}

// A file's view text taken in pieces of any size is the text of its lines taken at once: no
// line end is split (CR LF), no line is cut twice, the notice of a cut file comes last.
TEST(TextViewTest, FileViewTextInPiecesIsTheWholeText) {
  const std::string long_line(kTextLineLimit + 100, 'L');
  const struct {
    const char* what;
    std::string content;
    bool complete;
  } cases[] = {
      {"CR LF", ":10000000AA\r\n:00000001FF\r\n", true},
      {"CR alone and CR CR", "a\rb\r\rc\r", true},
      {"zero bytes", std::string("ab\0\ncd\0", 7), true},
      {"empty lines first and between", "\n\r\n\nx\n\n\ny", true},
      {"no line end at all", "abcdefgh", true},
      {"nothing", "", true},
      {"a line beyond the line bound", "a\n" + long_line + "\r\nb\n", true},
      {"cut at the bound", "first\r\nsecond\r", false},
      {"cut, nothing but empty lines", "\n\n", false},
  };
  for (const auto& c : cases) {
    for (bool holds : {false, true}) {
      Lines lines = SplitTextLines(c.content);
      for (std::string& line : lines)
        if (line.size() > kTextLineLimit) line = line.substr(0, kTextLineLimit) + " [...]";
      if (!c.complete) lines.push_back(TruncationNotice(kHexReadLimit));
      const std::string whole = ViewTextToAppend(holds, lines);
      for (size_t piece : {1, 2, 3, 7, 100, 1 << 20}) {
        SCOPED_TRACE(std::string(c.what) + (holds ? ", view holds text" : "") + ", pieces of " +
                     std::to_string(piece));
        FileViewText text(c.content, c.complete, kHexReadLimit, holds);
        std::string joined;
        int pieces = 0;
        while (!text.Done() && pieces < 100000) {
          joined += text.Next(piece);
          ++pieces;
        }
        EXPECT_EQ(joined, whole);
        EXPECT_EQ(text.Next(piece), "");  // nothing after the end
      }
    }
  }
}

}  // namespace
}  // namespace vorlax
