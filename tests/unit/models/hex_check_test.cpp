// SPDX-License-Identifier: GPL-2.0-or-later
// The HEX record check: a table of damaged records with the fault each gives, line numbers as
// the tab counts them, the addresses filled, the faulty lines of a view and the console lines.
#include "models/hex_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../../support/hex_records.h"

namespace vorlax {
namespace {

// One correct record: type, 16-bit address, data bytes; with its checksum.
std::string Record(unsigned type, unsigned address, const std::vector<unsigned>& data) {
  // 32 characters hold the nine of colon, length, address and type. The data must be at most 255
  // bytes, as %02X sets only a least width and would print a larger length with more digits.
  char piece[32];
  unsigned sum = static_cast<unsigned>(data.size()) + (address >> 8) + (address & 0xFF) + type;
  std::snprintf(piece, sizeof piece, ":%02X%04X%02X", static_cast<unsigned>(data.size()), address,
                type);
  std::string record = piece;
  for (unsigned byte : data) {
    std::snprintf(piece, sizeof piece, "%02X", byte);
    record += piece;
    sum += byte;
  }
  // The checksum brings the sum of the record's bytes to a multiple of 256. For 00 30 00 28 at
  // 0x0000 the sum is 0x04 + 0x30 + 0x28 = 0x5C, which gives 0xA4. The outer mask turns 0x100 into
  // 00 when the sum already ends in 00.
  std::snprintf(piece, sizeof piece, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
  return record + piece;
}

const std::string kEnd = ":00000001FF";
const std::string kData = ":0400000000300028A4";  // 00 30 00 28 at 0x0000

// Later tests build their correct records with Record(), so an error in it would look like an
// error in the check.
TEST(HexCheckTest, RecordHelperMakesTheKnownRecords) {
  EXPECT_EQ(Record(0, 0, {0x00, 0x30, 0x00, 0x28}), kData);
  EXPECT_EQ(Record(1, 0, {}), kEnd);
}

// Each damaged record stands on line 2, between an address record and the end record.
TEST(HexCheckTest, EachDamagedRecordGivesItsFault) {
  // Records with more than one fault fix the order of the checks: a wrong digit comes before an
  // odd count, the length before the checksum, the checksum before the type. ":00000080FF" has an
  // unknown type and a wrong checksum, and the checksum is named. Columns count from 1, the colon
  // being column 1.
  const struct {
    const char* record;
    const char* fault;
  } cases[] = {
      {"0400000000300028A4", "no start code ':' (the record begins with '0')"},
      {" :0400000000300028A4", "no start code ':' (the record begins with ' ')"},
      {"\x01:0400000000300028A4", "no start code ':' (the record begins with the byte 0x01)"},
      {":04000000003G0028A4", "'G' at column 13 is not a hexadecimal digit"},
      {":0400000000300028A4x", "'x' at column 20 is not a hexadecimal digit"},
      {":04000000 00300028A4", "' ' at column 10 is not a hexadecimal digit"},
      {":0400000000300028A", "odd number of hexadecimal digits (17)"},
      {":", "too short for a record: 0 bytes, at least 5 are needed"},
      {":00000001", "too short for a record: 4 bytes, at least 5 are needed"},
      {":0400000000300028", "truncated: the length byte says 4 bytes of data, 3 follow"},
      {":10000000003000", "truncated: the length byte says 16 bytes of data, 2 follow"},
      {":0300000000300028A4", "the length byte says 3 bytes of data, 4 follow"},
      {":0400000000300028A5", "checksum 0xA5, the record's bytes need 0xA4"},
      {":0400000000300028a5", "checksum 0xA5, the record's bytes need 0xA4"},
      {":00000006FA", "unknown record type 0x06"},
      {":00000080FF", "checksum 0xFF, the record's bytes need 0x80"},
      {":00000080", "too short for a record: 4 bytes, at least 5 are needed"},
      {":0000008080", "unknown record type 0x80"},
      {":01000001AA54", "end record with 1 byte of data"},
      {":0100000400FB", "extended address record with 1 byte (2 expected)"},
      {":03000002000000FB", "extended address record with 3 bytes (2 expected)"},
      {":020000030000FB", "start address record with 2 bytes (4 expected)"},
      {":020000050000F9", "start address record with 2 bytes (4 expected)"},
  };
  for (const auto& c : cases) {
    const std::string file = ":020000040000FA\n" + std::string(c.record) + "\n" + kEnd + "\n";
    HexCheck check = CheckHexRecords(file);
    // Each record gives one fault. After ":01000001AA54" the correct end record draws none, so a
    // faulty end record does not end the file. The size is asserted because faults[0] is read
    // next.
    ASSERT_EQ(check.faults.size(), 1u) << c.record;
    EXPECT_EQ(check.faults[0].line, 2u) << c.record;
    EXPECT_EQ(check.faults[0].what, c.fault) << c.record;
    EXPECT_FALSE(check.end_record_missing) << c.record;
    EXPECT_FALSE(check.Correct()) << c.record;
    EXPECT_EQ(check.data_bytes, 0u) << "a faulty record's data is not counted: " << c.record;
  }
}

TEST(HexCheckTest, CorrectFilesHaveNoFault) {
  // Blanks are passed over behind a record, while the table above has one in front of the colon as
  // a fault.
  const std::string files[] = {
      ":020000040000FA\n:0400000000300028A4\n:00000001FF\n",
      ":0400000000300028a4\n:00000001ff\n",             // lower-case digits
      ":0400000000300028A4\r\n:00000001FF\r\n",         // CR LF
      ":0400000000300028A4 \t\n\n\n:00000001FF  \n\n",  // blanks and empty lines
      ":00000001FF",                                    // no line end at the end
      Record(3, 0, {0, 0, 0x12, 0x34}) + "\n" + Record(5, 0, {0, 0, 0x12, 0x34}) + "\n" + kEnd,
      "\n\n:0400000000300028A4\n:00000001FF\n",
  };
  for (const std::string& file : files) {
    HexCheck check = CheckHexRecords(file);
    EXPECT_TRUE(check.Correct()) << file;
    // GoogleTest evaluates the streamed text only when the expectation fails, so faults[0] is read
    // only when there is a fault.
    EXPECT_TRUE(check.faults.empty()) << file << ": " << check.faults[0].what;
  }
}

TEST(HexCheckTest, TheEndRecordComesOnceAndLast) {
  // A missing end record has its own flag and is not in the list of faults, so an empty list alone
  // does not mean a correct file.
  HexCheck missing = CheckHexRecords(kData + "\n");
  EXPECT_TRUE(missing.faults.empty());
  EXPECT_TRUE(missing.end_record_missing);
  EXPECT_FALSE(missing.Correct());
  EXPECT_TRUE(CheckHexRecords("").end_record_missing);

  // The second end record is a fault too, although correct in itself; the empty line behind it is
  // none.
  HexCheck after = CheckHexRecords(kEnd + "\n" + kData + "\n" + kEnd + "\n\n");
  ASSERT_EQ(after.faults.size(), 2u);
  EXPECT_EQ(after.faults[0].line, 2u);
  EXPECT_EQ(after.faults[0].what, "record after the end record");
  EXPECT_EQ(after.faults[1].line, 3u);
  EXPECT_EQ(after.faults[1].what, "record after the end record");
  EXPECT_FALSE(after.end_record_missing);
  EXPECT_EQ(after.data_bytes, 0u);
}

TEST(HexCheckTest, LinesAreCountedAsTheTabSplitsThem) {
  // LF, CR, CR LF and NUL each end one line; empty lines count.
  const std::string file =
      "\n" + kData + "\r" + kData + "\r\n\n" + std::string(":04\0", 4) + kEnd + "\n";
  HexCheck check = CheckHexRecords(file);
  ASSERT_EQ(check.faults.size(), 1u);
  EXPECT_EQ(check.faults[0].line, 5u);
  EXPECT_EQ(check.leading_empty_lines, 1u);
}

TEST(HexCheckTest, AddressesAreMergedAcrossRecordsAndExtendedAddresses) {
  // Both ends belong to a range: 14 bytes at 0x0000 end at 0x000D. In the second case 2 + 16 + 2 =
  // 20 bytes are counted, though the overlap at 0x0011 leaves 19 addresses. In the third, the
  // linear 0x0001 makes 0xFFFE into 0x1FFFE, and the data runs on past 0x1FFFF; the segment 0x1000
  // times 16 plus 4 is 0x10004 and replaces the linear base. Ranges come sorted by address, not in
  // file order.
  const struct {
    std::vector<std::string> records;
    std::vector<HexAddressRange> ranges;
    uint64_t bytes;
  } cases[] = {
      // The demo file: a program and its configuration word.
      {{":020000040000FA", ":0E00000007309F00831685018312850A0528AC", ":02400E00503F21"},
       {{0x0000, 0x000D}, {0x400E, 0x400F}},
       16},
      // Neighbours in any order, and an overlap, are one range; the bytes are those of the records.
      {{Record(0, 0x10, {1, 2}), Record(0, 0x00, std::vector<unsigned>(16, 0)),
        Record(0, 0x11, {3, 4})},
       {{0x0000, 0x0012}},
       20},
      // Extended linear and extended segment addresses.
      {{Record(4, 0, {0x00, 0x01}), Record(0, 0xFFFE, {1, 2, 3, 4}), Record(2, 0, {0x10, 0x00}),
        Record(0, 0x0004, {9})},
       {{0x10004, 0x10004}, {0x1FFFE, 0x20001}},
       5},
      // No data at all.
      {{}, {}, 0},
  };
  for (const auto& c : cases) {
    std::string file;
    for (const std::string& record : c.records) file += record + "\n";
    HexCheck check = CheckHexRecords(file + kEnd + "\n");
    EXPECT_TRUE(check.Correct()) << file;
    EXPECT_EQ(check.ranges, c.ranges) << file;
    EXPECT_EQ(check.data_bytes, c.bytes) << file;
  }
}

TEST(HexCheckTest, FaultyLinesOfTheViewAreJoinedSpans) {
  // Empty lines at the start do not show in the view: its lines are counted from the first text.
  const std::string file = "\n\n" + kData + "\nbad\nbad\n" + kData + "\nbad\n" + kEnd + "\n";
  HexCheck check = CheckHexRecords(file);
  EXPECT_EQ(FaultyViewLines(check), (std::vector<LineSpan>{{1, 2}, {4, 4}}));
  EXPECT_TRUE(FaultyViewLines(CheckHexRecords(kData + "\n" + kEnd)).empty());
}

TEST(HexCheckTest, ConsoleLinesNameTheFileLineAndFaultThenTheAddresses) {
  HexCheck check = CheckHexRecords(kData + "\n:0400000000300028A5\n");
  EXPECT_EQ(HexCheckLines("blink.hex", check),
            (std::vector<std::string>{
                "blink.hex:2: checksum 0xA5, the record's bytes need 0xA4",
                "blink.hex: no end record (:00000001FF) at the end",
                "blink.hex fills 0x0000-0x0003 (4 data bytes)",
            }));
  // A file read only in part is not blamed for the end record it was not read up to.
  EXPECT_EQ(HexCheckLines("big.hex", CheckHexRecords(kData + "\n"), false),
            (std::vector<std::string>{
                "big.hex: only the start of the file is read and checked",
                "big.hex fills 0x0000-0x0003 (4 data bytes)",
            }));
  EXPECT_EQ(HexCheckLines("empty.hex", CheckHexRecords(kEnd)),
            (std::vector<std::string>{"empty.hex fills no addresses (0 data bytes)"}));
  // The upper half 0x1234 and the record's 0x5678 join to 0x12345678. A range of one address is
  // printed without a dash.
  std::string high = Record(4, 0, {0x12, 0x34}) + "\n" + Record(0, 0x5678, {1}) + "\n" + kEnd;
  EXPECT_EQ(HexCheckLines("high.hex", CheckHexRecords(high)).back(),
            "high.hex fills 0x12345678 (1 data byte)");
}

TEST(HexCheckTest, AGarbageFileCannotFloodTheConsole) {
  std::string file;
  for (int i = 0; i < 1000; ++i) file += "garbage\n";
  for (int i = 0; i < 10; ++i) file += Record(0, static_cast<unsigned>(i * 0x100), {1}) + "\n";
  HexCheck check = CheckHexRecords(file + kEnd);
  EXPECT_EQ(check.faults.size(), 1000u);
  EXPECT_EQ(FaultyViewLines(check), (std::vector<LineSpan>{{0, 999}}));
  std::vector<std::string> lines = HexCheckLines("g.hex", check);
  // The two extra lines are the count of faults not shown and the addresses. The texts below
  // contain 980 = 1000 - 20 and 2 = 10 - 8, so they must change with the limits on the faults and
  // ranges shown.
  ASSERT_EQ(lines.size(), kFaultLinesShown + 2);
  EXPECT_EQ(lines[kFaultLinesShown], "g.hex: 980 more faulty records, marked in its tab");
  EXPECT_EQ(lines.back(),
            "g.hex fills 0x0000, 0x0100, 0x0200, 0x0300, 0x0400, 0x0500, 0x0600, 0x0700 and 2 "
            "more ranges (10 data bytes)");
}

TEST(HexCheckTest, BigFilesAreCheckedWhole) {
  // 64 Ki records of 16 bytes after each other, over four extended address records.
  std::string file;
  for (unsigned record = 0; record < 0x10000; ++record) {
    // A 16-bit address reaches 0x1000 records of 16 bytes, so a new upper half is needed after
    // that many; record >> 12 runs from 0 to 15.
    if (record % 0x1000 == 0) file += Record(4, 0, {0, record >> 12}) + "\n";
    file += Record(0, (record % 0x1000) * 16, std::vector<unsigned>(16, record & 0xFF)) + "\n";
  }
  HexCheck check = CheckHexRecords(file + kEnd + "\n");
  EXPECT_TRUE(check.Correct());
  EXPECT_EQ(check.ranges, (std::vector<HexAddressRange>{{0, 0xFFFFF}}));
  EXPECT_EQ(check.data_bytes, 0x100000u);
  file.back() = 'x';  // the last data record, its checksum digit
  check = CheckHexRecords(file + "\n" + kEnd + "\n");
  ASSERT_EQ(check.faults.size(), 1u);
  // The last data record stands behind 0xFFFF others and 16 address records, and lines count from
  // 1.
  EXPECT_EQ(check.faults[0].line, 0x10000u + 16);
}

TEST(HexCheckTest, TheBenchmarksNumberedRecordsAreCorrect) {
  const std::string records = test_support::NumberedHexRecords(size_t{1} << 20);
  HexCheck check = CheckHexRecords(records + kEnd + "\n");
  // Correct() is also false when only the end record is missing, hence the look at empty() before
  // faults[0].
  EXPECT_TRUE(check.Correct()) << check.faults.size() << " faults, the first: "
                               << (check.faults.empty() ? "" : check.faults[0].what);
  // A record of 16 data bytes takes 44 characters: the colon, 8 digits of length, address and
  // type, 32 of data, 2 of checksum and the line end.
  EXPECT_EQ(check.data_bytes, records.size() / 44 * 16);
}

}  // namespace
}  // namespace vorlax
