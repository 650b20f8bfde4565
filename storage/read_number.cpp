// SPDX-License-Identifier: GPL-2.0-or-later
// ReadNumber: sign, "$" hexadecimal, "%" binary or decimal, with 64-bit wrap-around.
// Unsigned arithmetic keeps overflow defined.
#include "storage/read_number.h"

namespace vorlax {
namespace {

// The value of `c` as a digit of `base`, or -1.
int DigitValue(char c, unsigned base) {
  int value = -1;
  if (c >= '0' && c <= '9') {
    value = c - '0';
  } else if (base == 16 && c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  } else if (base == 16 && c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  }
  return value >= 0 && static_cast<unsigned>(value) < base ? value : -1;
}

}  // namespace

int64_t ReadNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  unsigned base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i < text.size() && text[i] == '%') {
    base = 2;
    ++i;
  }
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    int digit = DigitValue(text[i], base);
    if (digit < 0) break;
    value = value * base + static_cast<uint64_t>(digit);
  }
  if (negative) value = ~value + 1;
  return static_cast<int64_t>(value);
}

}  // namespace vorlax
