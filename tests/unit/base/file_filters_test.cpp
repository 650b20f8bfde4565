// SPDX-License-Identifier: GPL-2.0-or-later
// The chooser's filter lists and preset paths, read from the texts the handlers give.
#include "base/file_filters.h"

#include <gtest/gtest.h>

namespace vorlax {
namespace {

using Patterns = std::vector<std::string>;

// Bars split the text into alternating names and pattern lists, and semicolons split each list:
// "A|*.a|B" gives A with "*.a", then B with no patterns. "*.*" is expected back as plain "*",
// since as a glob it would miss names without a dot. "*.hex" and "*.HEX" both stay, so case is not
// folded.
TEST(FilterListTest, NamesPairWithTheirPatterns) {
  const struct {
    const char* list;
    std::vector<FileFilter> expected;
  } cases[] = {
      {"", {}},
      {"HEX-Files (*.hex)|*.hex|All Files|*.*",
       {{"HEX-Files (*.hex)", {"*.hex"}}, {"All Files", {"*"}}}},
      {"HEX|*.hex;*.ihx;;*.HEX", {{"HEX", {"*.hex", "*.ihx", "*.HEX"}}}},  // empty parts dropped
      {"Only a name", {{"Only a name", {}}}},                              // no pattern part
      {"A|*.a|B", {{"A", {"*.a"}}, {"B", {}}}},                            // odd count
      {"A||B|*.b", {{"A", {}}, {"B", {"*.b"}}}},                           // empty pattern part
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    const std::vector<FileFilter> filters = ParseFilterList(c.list);
    // Stops here on a wrong count, as the loop below indexes both lists by the same i.
    ASSERT_EQ(filters.size(), c.expected.size());
    for (size_t i = 0; i < filters.size(); ++i) {
      EXPECT_EQ(filters[i].name, c.expected[i].name) << i;
      EXPECT_EQ(filters[i].patterns, c.expected[i].patterns) << i;
    }
  }
}

// The last slash decides: with nothing after it the preset is a folder, otherwise the rest is the
// file name. "/data/hex/blink.hex" splits into "/data/hex" and "blink.hex", while "/blink.hex"
// keeps "/" as its folder, since cutting the slash there would leave an empty one.
TEST(ChooserPresetTest, APresetIsAFolderAFileOrNothing) {
  const struct {
    const char* preset;
    ChooserPreset::Kind kind;
    const char* folder;
    const char* name;
  } cases[] = {
      {"", ChooserPreset::kDefault, "", ""},
      {"/data/hex/", ChooserPreset::kFolder, "/data/hex/", ""},
      {"/", ChooserPreset::kFolder, "/", ""},
      {"/data/hex/blink.hex", ChooserPreset::kFile, "/data/hex", "blink.hex"},
      {"/blink.hex", ChooserPreset::kFile, "/", "blink.hex"},
      {"blink.hex", ChooserPreset::kFile, ".", "blink.hex"},  // relative: the working directory
      {"sub/blink.hex", ChooserPreset::kFile, "sub", "blink.hex"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.preset);
    const ChooserPreset preset = ParsePreset(c.preset);
    EXPECT_EQ(preset.kind, c.kind);
    EXPECT_EQ(preset.folder, c.folder);
    EXPECT_EQ(preset.name, c.name);
  }
}

// The closing slash matters when a result comes back as a preset: ParsePreset would read
// "/data/tool" as a file named tool in /data.
TEST(FolderResultTest, AFolderEndsInOneSlash) {
  EXPECT_EQ(FolderResult("/data/tool"), "/data/tool/");
  EXPECT_EQ(FolderResult("/data/tool/"), "/data/tool/");
  EXPECT_EQ(FolderResult("/"), "/");
  EXPECT_EQ(FolderResult(""), "");  // cancelled stays cancelled
}

}  // namespace
}  // namespace vorlax
