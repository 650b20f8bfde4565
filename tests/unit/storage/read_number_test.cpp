// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of ReadNumber: signs, "$" hexadecimal, "%" binary, decimal, stop characters and the
// 64-bit wrap-around.
#include "storage/read_number.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlax {
namespace {

TEST(ReadNumber, Table) {
  struct Row {
    std::string text;
    int64_t expected;
  };
  const std::vector<Row> rows = {
      {"18", 18},
      {" 8", 8},
      {"  8", 8},
      {"\t 7", 7},
      {"28x", 28},
      {"$1C", 28},
      {"$1c", 28},
      {"$12", 18},
      {"%101", 5},
      {"%102", 2},
      {"%2", 0},
      {"$G", 0},
      {"$", 0},
      {"%", 0},
      {"abc", 0},
      {"", 0},
      {"-5", -5},
      {"+5", 5},
      {"-$10", -16},
      {"+%11", 3},
      {"- 5", 0},
      {"+-5", 0},
      {"0x1C", 0},
      {"1 2", 1},
      {"\n5", 0},  // only spaces and tabs are skipped
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", INT64_MIN},  // wraps
      {"18446744073709551616", 0},         // 2^64 wraps to 0
      {"$FFFFFFFFFFFFFFFF", -1},
      {"$1FFFFFFFFFFFFFFFF", -1},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ReadNumber(row.text), row.expected) << "text: \"" << row.text << "\"";
  }
}

}  // namespace
}  // namespace vorlax
