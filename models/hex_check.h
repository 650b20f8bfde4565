// SPDX-License-Identifier: GPL-2.0-or-later
// The check of an Intel HEX file's records (start code, digits, length, checksum, type, one end
// record at the end), the addresses its data fills, and the console lines that report both.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/line_span.h"

namespace vorlax {

struct HexRecordFault {
  size_t line = 0;  // 1-based, lines counted as the HEX tab splits them (LF, CR, CR LF, NUL)
  std::string what;
};

// Addresses from `first` to `last`, both included (absolute, after the extended address records).
struct HexAddressRange {
  uint64_t first = 0;
  uint64_t last = 0;
  bool operator==(const HexAddressRange& other) const {
    return first == other.first && last == other.last;
  }
};

struct HexCheck {
  std::vector<HexRecordFault> faults;   // one per faulty record, in line order
  bool end_record_missing = false;      // no end record at all (a fault of the whole file)
  std::vector<HexAddressRange> ranges;  // of the correct data records, merged and sorted
  uint64_t data_bytes = 0;              // in the correct data records
  size_t leading_empty_lines = 0;       // empty lines before the first text (a view drops them)
  bool Correct() const { return faults.empty() && !end_record_missing; }
};

// Checks every record of the text of a HEX file. Empty lines and blanks (spaces, tabs) at the
// end of a line are no faults; each faulty record gives one fault, the first found in it, and
// its data is not counted.
HexCheck CheckHexRecords(std::string_view content);

// The lines of the faulty records as a view that shows the file's lines (without its leading
// empty lines) numbers them, neighbours joined into one span.
std::vector<LineSpan> FaultyViewLines(const HexCheck& check);

// At most this many faulty records get a console line of their own; one more line counts the
// rest (all are marked in the tab), so that a garbage file cannot flood the console.
constexpr size_t kFaultLinesShown = 20;
// At most this many address ranges are named; the rest are counted.
constexpr size_t kRangesNamed = 8;

// The console lines of a check of the file `name`: "name:LINE: fault" for each faulty record
// (up to kFaultLinesShown), the missing end record, and the addresses filled with the number of
// data bytes ("name fills 0x0000-0x001F, 0x2007 (33 data bytes)"). `complete` false: only the
// start of the file was read, and the missing end record is not its fault.
std::vector<std::string> HexCheckLines(const std::string& name, const HexCheck& check,
                                       bool complete = true);

}  // namespace vorlax
