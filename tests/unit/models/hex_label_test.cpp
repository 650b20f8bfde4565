// SPDX-License-Identifier: GPL-2.0-or-later
// The label of a HEX tab: the text after the last "/", whole.
#include "models/hex_label.h"

#include <gtest/gtest.h>

namespace vorlax {
namespace {

TEST(HexTabLabelTest, TextAfterTheLastSlash) {
  const struct {
    const char* path;
    const char* label;
  } cases[] = {
      {"/tmp/a.hex", "a.hex"},
      {"a.hex", "a.hex"},
      {"/tmp/dir/", ""},
      {"", ""},
      {"/tmp/x\"1.hex", "x\"1.hex"},
      {"/tmp/x\"2.hex", "x\"2.hex"},
      {"\"a.hex", "\"a.hex"},
      {"/tmp/\"a.hex", "\"a.hex"},
      {"/tmp/a.hex\"", "a.hex\""},
      {"/tmp/my \"best\" file.hex", "my \"best\" file.hex"},
      {"/tmp/A.HEX", "A.HEX"},
  };
  for (const auto& c : cases) EXPECT_EQ(HexTabLabel(c.path), c.label) << c.path;
}

}  // namespace
}  // namespace vorlax
