// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz target of the HEX record check: any bytes are checked without a crash, and what the
// check gives holds together (faults in line order, the view's spans and the address ranges
// sorted and apart, the console lines bounded).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "models/hex_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorlax;
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const HexCheck check = CheckHexRecords(content);
  size_t previous_line = 0;
  for (const HexRecordFault& fault : check.faults) {
    if (fault.line <= previous_line || fault.line <= check.leading_empty_lines ||
        fault.what.empty())
      std::abort();
    previous_line = fault.line;
  }
  size_t next_line = 0;
  for (const LineSpan& span : FaultyViewLines(check)) {
    if (span.first < next_line || span.last < span.first) std::abort();
    next_line = span.last + 2;  // joined neighbours leave a gap of at least one line
  }
  uint64_t filled = 0;
  for (size_t i = 0; i < check.ranges.size(); ++i) {
    const HexAddressRange& range = check.ranges[i];
    if (range.last < range.first) std::abort();
    if (i > 0 && range.first <= check.ranges[i - 1].last + 1) std::abort();
    filled += range.last - range.first + 1;
  }
  if (filled > check.data_bytes) std::abort();
  if (HexCheckLines("f.hex", check).size() > kFaultLinesShown + 3) std::abort();
  return 0;
}
