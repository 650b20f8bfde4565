// SPDX-License-Identifier: GPL-2.0-or-later
// The Intel HEX record check: one pass over the text, one record a line, the data's addresses
// merged as they come (a file's records mostly follow each other).
#include "models/hex_check.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace vorlax {
namespace {

// Turns the text of a HEX file into fault texts, a byte count and the address ranges its data
// covers, and formats them for the console and the tab. CheckHexRecords cuts the text into lines
// and hands each non-blank one to CheckRecord, which returns a fault or updates the shared
// Reading. Reading carries the address base and the end-record flag from one record to the next,
// so records must be taken in file order. Merged then sorts and joins the collected ranges, an
// order HexCheckLines relies on.
constexpr std::array<int8_t, 256> MakeDigitTable() {
  std::array<int8_t, 256> table{};
  // Zero is a valid digit value, so non-digits need -1 to stand apart; callers test for the sign.
  for (auto& value : table) value = -1;
  for (int c = '0'; c <= '9'; ++c) table[static_cast<size_t>(c)] = static_cast<int8_t>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c)
    table[static_cast<size_t>(c)] = static_cast<int8_t>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c)
    table[static_cast<size_t>(c)] = static_cast<int8_t>(c - 'a' + 10);
  return table;
}
constexpr std::array<int8_t, 256> kDigit = MakeDigitTable();

// Must hold the same terminators as SplitTextLines, or fault line numbers and tab lines drift
// apart.
constexpr std::array<bool, 256> MakeLineEndTable() {
  std::array<bool, 256> table{};
  table['\n'] = table['\r'] = table[0] = true;
  return table;
}
constexpr std::array<bool, 256> kLineEnd = MakeLineEndTable();

// The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
int Digit(char c) { return kDigit[static_cast<unsigned char>(c)]; }

std::string Hex(uint64_t value, int width) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%0*llX", width, static_cast<unsigned long long>(value));
  return text;
}

// "1 byte", "2 bytes".
std::string Bytes(size_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// A character as a fault names it: printable ones quoted, the others by their code.
std::string Shown(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x20 && byte < 0x7F) return std::string("'") + c + "'";
  return "the byte " + Hex(byte, 2);
}

// Where the reading stands between records.
struct Reading {
  uint64_t base = 0;  // from the last extended address record
  bool end_seen = false;
  HexCheck check;
  std::vector<HexAddressRange> pending;  // data ranges, in file order, neighbours joined
};

// Joins a record only with the range added last, which suits records in ascending order; Merged
// handles the rest. Bytes written twice count twice in data_bytes.
void AddData(Reading& reading, uint64_t address, size_t count) {
  // With no bytes, `last` would fall before `address`, and at address 0 it would wrap around.
  if (count == 0) return;
  reading.check.data_bytes += count;
  const uint64_t last = address + count - 1;
  if (!reading.pending.empty()) {
    HexAddressRange& previous = reading.pending.back();
    // True when the ranges overlap or touch on either side: 0x0010-0x001F after 0x0000-0x000F
    // gives 0x0000-0x001F.
    if (address <= previous.last + 1 && last + 1 >= previous.first) {
      previous.first = std::min(previous.first, address);
      previous.last = std::max(previous.last, last);
      return;
    }
  }
  reading.pending.push_back({address, last});
}

// The fault of a record whose digits are not all pairs of hexadecimal digits.
std::string DigitFault(std::string_view digits) {
  // Columns are 1-based and the start code takes column 1, so digit index 0 is column 2.
  for (size_t i = 0; i < digits.size(); ++i)
    if (Digit(digits[i]) < 0)
      return Shown(digits[i]) + " at column " + std::to_string(i + 2) +
             " is not a hexadecimal digit";
  // Reached only when every character is a digit, which leaves the odd count as the fault.
  return "odd number of hexadecimal digits (" + std::to_string(digits.size()) + ")";
}

// The longest record: 255 data bytes and 5 more.
constexpr size_t kMostRecordBytes = 260;

// The fault of one record (trailing blanks removed, not empty), "" when it is correct; a correct
// record is taken (its data counted, its address base kept).
std::string CheckRecord(std::string_view record, Reading& reading) {
  if (record[0] != ':')
    return "no start code ':' (the record begins with " + Shown(record[0]) + ")";
  const std::string_view digits = record.substr(1);
  // One pass decodes the bytes and sums them; only a record that is too long for its length
  // byte is not decoded whole.
  uint8_t byte[kMostRecordBytes];
  const size_t bytes = digits.size() / 2;
  unsigned sum = 0;
  // The second bound keeps an overlong line from writing past `byte`.
  for (size_t i = 0; i < bytes && i < kMostRecordBytes; ++i) {
    const int high = Digit(digits[2 * i]);
    const int low = Digit(digits[2 * i + 1]);
    // -1 has its sign bit set, so the OR is negative when either digit is invalid.
    if ((high | low) < 0) return DigitFault(digits);
    byte[i] = static_cast<uint8_t>(high << 4 | low);
    sum += byte[i];
  }
  if (digits.size() % 2 != 0 || bytes > kMostRecordBytes) {
    // The loop above stopped at the array's size; a bad digit beyond it is still reported ahead of
    // the length fault.
    for (size_t i = 2 * kMostRecordBytes; i < digits.size(); ++i)
      if (Digit(digits[i]) < 0) return DigitFault(digits);
    if (digits.size() % 2 != 0) return DigitFault(digits);
  }
  if (bytes < 5) return "too short for a record: " + Bytes(bytes) + ", at least 5 are needed";
  const size_t count = byte[0];
  if (bytes - 5 < count)
    return "truncated: the length byte says " + Bytes(count) + " of data, " +
           std::to_string(bytes - 5) + " follow";
  // Also catches every record of more than 260 bytes, since `count` is at most 255, so the
  // checksum index below stays inside `byte`.
  if (bytes - 5 > count)
    return "the length byte says " + Bytes(count) + " of data, " + std::to_string(bytes - 5) +
           " follow";
  const unsigned given = byte[bytes - 1];
  // The two's complement of the sum of the other bytes. For :00000001FF that sum is 0x01 and 0x100
  // - 0x01 gives 0xFF; the outer mask turns 0x100 into 0x00 when the sum's low byte is zero.
  const unsigned needed = (0x100 - ((sum - given) & 0xFF)) & 0xFF;
  if (given != needed)
    return "checksum " + Hex(given, 2) + ", the record's bytes need " + Hex(needed, 2);
  const unsigned type = byte[3];
  if (type > 5) return "unknown record type " + Hex(type, 2);
  // Tested after the record's own form, so a damaged record here reports its own damage. A second
  // end record also ends up here.
  if (reading.end_seen) return "record after the end record";
  const unsigned offset = unsigned{byte[1]} << 8 | byte[2];
  switch (type) {
    case 0x00:
      AddData(reading, reading.base + offset, count);
      break;
    case 0x01:
      // Returns before end_seen is set, so such a record does not count as the file's end.
      if (count != 0) return "end record with " + Bytes(count) + " of data";
      reading.end_seen = true;
      break;
    case 0x02:
    case 0x04:
      if (count != 2) return "extended address record with " + Bytes(count) + " (2 expected)";
      // Replaces the base rather than adding to it: the value 0x1000 gives 0x10000 for type 02 and
      // 0x10000000 for type 04.
      reading.base = uint64_t{unsigned{byte[4]} << 8 | byte[5]} << (type == 0x02 ? 4 : 16);
      break;
    default:  // 03 and 05, start addresses
      if (count != 4) return "start address record with " + Bytes(count) + " (4 expected)";
      break;
  }
  return "";
}

// Sorting by `first` means each range need only be compared with the last merged one. The larger
// `last` is kept because a range may lie wholly inside its predecessor.
std::vector<HexAddressRange> Merged(std::vector<HexAddressRange> ranges) {
  std::sort(ranges.begin(), ranges.end(),
            [](const HexAddressRange& a, const HexAddressRange& b) { return a.first < b.first; });
  std::vector<HexAddressRange> merged;
  for (const HexAddressRange& range : ranges) {
    if (!merged.empty() && range.first <= merged.back().last + 1)
      merged.back().last = std::max(merged.back().last, range.last);
    else
      merged.push_back(range);
  }
  return merged;
}

}  // namespace

HexCheck CheckHexRecords(std::string_view content) {
  Reading reading;
  const size_t n = content.size();
  size_t line = 0;
  bool text_seen = false;
  size_t start = 0;
  while (start < n) {
    size_t end = start;
    while (end < n && !kLineEnd[static_cast<unsigned char>(content[end])]) ++end;
    ++line;
    std::string_view record = content.substr(start, end - start);
    // CR LF is stepped over as one terminator. At the end of the text `start` becomes n + 1, which
    // ends the loop.
    start = end + ((end + 1 < n && content[end] == '\r' && content[end + 1] == '\n') ? 2 : 1);
    // Tested before blanks are trimmed, so a line of only spaces counts as text and ends the
    // leading empty lines.
    if (!record.empty()) text_seen = true;
    if (!text_seen) ++reading.check.leading_empty_lines;
    while (!record.empty() && (record.back() == ' ' || record.back() == '\t'))
      record.remove_suffix(1);
    if (record.empty()) continue;
    std::string fault = CheckRecord(record, reading);
    if (!fault.empty()) reading.check.faults.push_back({line, std::move(fault)});
  }
  reading.check.end_record_missing = !reading.end_seen;
  reading.check.ranges = Merged(std::move(reading.pending));
  return std::move(reading.check);
}

// Needs faults in ascending line order with one per line, as CheckHexRecords gives them.
std::vector<LineSpan> FaultyViewLines(const HexCheck& check) {
  std::vector<LineSpan> spans;
  for (const HexRecordFault& fault : check.faults) {
    const size_t line = fault.line - 1 - check.leading_empty_lines;
    if (!spans.empty() && spans.back().last + 1 == line)
      spans.back().last = line;
    else
      spans.push_back({line, line});
  }
  return spans;
}

std::vector<std::string> HexCheckLines(const std::string& name, const HexCheck& check,
                                       bool complete) {
  std::vector<std::string> lines;
  const size_t shown = std::min(check.faults.size(), kFaultLinesShown);
  for (size_t i = 0; i < shown; ++i)
    lines.push_back(name + ":" + std::to_string(check.faults[i].line) + ": " +
                    check.faults[i].what);
  if (check.faults.size() > shown)
    lines.push_back(name + ": " + std::to_string(check.faults.size() - shown) +
                    " more faulty records, marked in its tab");
  // An unread remainder may hold the end record, so its absence is not reported for a partial
  // read.
  if (!complete)
    lines.push_back(name + ": only the start of the file is read and checked");
  else if (check.end_record_missing)
    lines.push_back(name + ": no end record (:00000001FF) at the end");
  // Addresses of up to 32 bits in 8 digits, those within 64 KiB in 4.
  const int width = !check.ranges.empty() && check.ranges.back().last > 0xFFFF ? 8 : 4;
  std::string filled;
  const size_t named = std::min(check.ranges.size(), kRangesNamed);
  for (size_t i = 0; i < named; ++i) {
    const HexAddressRange& range = check.ranges[i];
    if (i > 0) filled += ", ";
    filled += Hex(range.first, width);
    if (range.last != range.first) filled += "-" + Hex(range.last, width);
  }
  if (check.ranges.size() > named)
    filled += " and " + std::to_string(check.ranges.size() - named) + " more ranges";
  if (check.ranges.empty()) filled = "no addresses";
  // Added whatever the faults, so the result has at least this line.
  lines.push_back(name + " fills " + filled + " (" + std::to_string(check.data_bytes) +
                  (check.data_bytes == 1 ? " data byte)" : " data bytes)"));
  return lines;
}

}  // namespace vorlax
