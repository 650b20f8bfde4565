// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the Intel HEX reader and writer: record types, address records, checksums, the
// faults a broken file shows, and that written files read back to the same bytes.
#include "hex_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sim_process.h"

namespace vorlax_sim {
namespace {

using sim_test::HexRecordLine;

// The two address forms scale differently: the segment value 0x1000 is shifted left by 4 bits to
// give 0x10000, the linear value 0x0030 by 16 bits to give 0x300000. Each base holds for the data
// records after it and replaces the one before, so the third data byte lands at 0x300008 and not
// at 0x310008.
TEST(HexFile, ParsesDataWithSegmentAndLinearAddresses) {
  std::string text = HexRecordLine(0x0010, 0x00, {0x01, 0x02}) +
                     HexRecordLine(0, 0x02, {0x10, 0x00}) +  // segment base 0x10000
                     HexRecordLine(0x0004, 0x00, {0x03}) +
                     HexRecordLine(0, 0x04, {0x00, 0x30}) +  // linear base 0x300000
                     HexRecordLine(0x0008, 0x00, {0x04}) +
                     HexRecordLine(0, 0x05, {0, 0, 0, 0}) +  // start address: ignored
                     HexRecordLine(0, 0x01, {});
  std::vector<HexRecord> records;
  std::string error;
  ASSERT_TRUE(ParseIntelHex(text, records, error)) << error;
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].address, 0x0010u);
  EXPECT_EQ(records[1].address, 0x10004u);
  EXPECT_EQ(records[2].address, 0x300008u);
  EXPECT_EQ(records[2].line, 5);
  HexImage image = FlattenRecords(records);
  // Flattening gives each byte its own address: the second byte of the record at 0x10 is found at
  // 0x11.
  EXPECT_EQ(image.at(0x11), 0x02);
  EXPECT_EQ(image.at(0x300008), 0x04);
}

TEST(HexFile, AcceptsCrLfLowerCaseAndBlankLinesAndStopsAtEndRecord) {
  std::string text =
      ":02000000ab12"
      "41\r\n\r\n:00000001FF\r\ngarbage after the end\n";
  std::vector<HexRecord> records;
  std::string error;
  // The checksum is right for the lower-case digits too: 0x02 + 0xAB + 0x12 = 0xBF, and 0x100 -
  // 0xBF = 0x41. The text after the end record would fail as a record, so success shows that
  // parsing stopped there.
  ASSERT_TRUE(ParseIntelHex(text, records, error)) << error;
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].data, (std::vector<uint8_t>{0xAB, 0x12}));
}

TEST(HexFile, RejectsBrokenFilesNamingTheLine) {
  // Appended to the cases that test another fault, so that a missing end record cannot be what
  // makes them fail.
  const std::string end = ":00000001FF\n";
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {":0200000012344B\n" + end, "line 1: bad checksum"},
      {HexRecordLine(0, 0, {1}) + "0200000012345\n" + end, "line 2: record does not start"},
      {":0200000012G4B8\n" + end, "line 1: not a hexadecimal digit"},
      {":03000000123456\n" + end, "line 1: byte count does not match"},
      {":0200000012345\n" + end, "line 1: record is too short or has an odd number"},
      {":00000001\n", "line 1: record is too short"},
      {HexRecordLine(0, 0x04, {0}) + end, "line 1: address record must hold two bytes"},
      {HexRecordLine(0, 0x07, {}) + end, "line 1: unknown record type 7"},
      {HexRecordLine(0, 0, {1, 2}), "end-of-file record missing"},
      {"", "end-of-file record missing"},
  };
  // Some cases hold more than one fault, which fixes the order of the checks. In ":03000000123456"
  // the count 3 calls for 8 bytes in all but only 7 are there, and this is reported although the
  // bytes do not sum to zero either.
  for (const Case& c : cases) {
    std::vector<HexRecord> records;
    std::string error;
    EXPECT_FALSE(ParseIntelHex(c.text, records, error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
  }
}

TEST(HexFile, WriterSplitsAtSixteenBytesAndEmitsUpperAddresses) {
  HexImage image;
  // These 24 bytes start off a 16-byte boundary, so the first record takes 8 of them and the
  // second 16. No upper address record comes before them, as their upper half is zero.
  for (uint32_t a = 0x0008; a < 0x0020; ++a) image[a] = static_cast<uint8_t>(a);
  image[0x300000] = 0xAA;
  image[0x300001] = 0xBB;
  std::string text = FormatIntelHex(image);
  std::vector<std::string> lines = sim_test::Lines(text);
  ASSERT_EQ(lines.size(), 5u) << text;
  EXPECT_EQ(lines[0].substr(0, 9), ":08000800");  // up to the 16-byte boundary
  EXPECT_EQ(lines[1].substr(0, 9), ":10001000");
  EXPECT_EQ(lines[2], ":020000040030CA");
  EXPECT_EQ(lines[3], ":02000000AABB99");
  EXPECT_EQ(lines[4], ":00000001FF");
}

TEST(HexFile, WrittenImageReadsBackUnchanged) {
  HexImage image;
  // The step of 3 leaves holes and the range crosses 0x10000. Comparing the whole maps therefore
  // also catches a hole that was filled or a byte placed in the wrong 64 KB block.
  for (uint32_t a = 0xFFF0; a < 0x10020; a += 3) image[a] = static_cast<uint8_t>(a * 7);
  image[0x1F00000] = 0x12;
  std::vector<HexRecord> records;
  std::string error;
  ASSERT_TRUE(ParseIntelHex(FormatIntelHex(image), records, error)) << error;
  EXPECT_EQ(FlattenRecords(records), image);
}

TEST(HexFile, MissingFileIsAnError) {
  std::vector<HexRecord> records;
  std::string error;
  EXPECT_FALSE(ReadIntelHexFile("/nonexistent/file.hex", records, error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
  EXPECT_FALSE(ReadIntelHexFile("", records, error));
}

// A FIFO would block the open, a device would be read without end, a directory has no lines.
TEST(HexFile, OnlyARegularFileIsRead) {
  // mkdtemp writes the final name into this array, so it cannot be a string constant.
  char dir_template[] = "/tmp/sim-hex-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const std::string dir = dir_template;
  const std::string fifo = dir + "/fifo.hex";
  const std::string link = dir + "/zero.hex";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The link itself is neither device nor regular file, so the reader has to judge what it points
  // to.
  ASSERT_EQ(symlink("/dev/zero", link.c_str()), 0);
  for (const std::string& path : {fifo, link, dir}) {
    std::vector<HexRecord> records;
    std::string error;
    EXPECT_FALSE(ReadIntelHexFile(path, records, error)) << path;
    EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
  }
  // rmdir removes only an empty directory, so both entries go first.
  unlink(fifo.c_str());
  unlink(link.c_str());
  rmdir(dir.c_str());
}

}  // namespace
}  // namespace vorlax_sim
