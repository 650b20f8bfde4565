// SPDX-License-Identifier: GPL-2.0-or-later
// The form in which messages name files: absolute, tidied, links kept, in display form.
#include "base/shown_path.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "../support/recording_window.h"

namespace vorlax {
namespace {

TEST(ShownPathTest, EveryNameIsAbsoluteAndTidied) {
  testing::ScratchDirectory dir;  // the working directory while it lasts
  g_autofree gchar* here_raw = g_get_current_dir();
  const std::string here = here_raw;
  struct Case {
    const char* given;
    std::string shown;
  } cases[] = {
      {"vorlaxGUI.ini", here + "/vorlaxGUI.ini"},
      {"./vorlaxGUI.ini", here + "/vorlaxGUI.ini"},
      {"./.vorlaxGUI.ini.backup", here + "/.vorlaxGUI.ini.backup"},
      {"sub/../picDB.ini", here + "/picDB.ini"},
      {".", here},
      {"/tmp/x/./y//z/", "/tmp/x/y/z"},
      {"/tmp/a/../b", "/tmp/b"},
      {"/", "/"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownPath(c.given), c.shown) << c.given;
}

TEST(ShownPathTest, ALinkIsNamedAsReachedAndAMissingFileStillAbsolute) {
  testing::ScratchDirectory dir;
  ASSERT_EQ(mkdir((dir.path() + "/target").c_str(), 0700), 0);
  dir.Write("target/file.hex", ":00000001FF\n");
  ASSERT_EQ(symlink((dir.path() + "/target").c_str(), (dir.path() + "/link").c_str()), 0);
  EXPECT_EQ(ShownPath(dir.path() + "/link/file.hex"), dir.path() + "/link/file.hex");
  EXPECT_EQ(ShownPath(dir.path() + "/gone/missing.ini"), dir.path() + "/gone/missing.ini");
}

TEST(ShownPathTest, BytesThatAreNoCharacterAreShownAsSuch) {
  // UTF-8 file names (GLib's default): any script is shown as it is; a byte that is no UTF-8
  // is no character and shows as the replacement character.
  EXPECT_EQ(ShownPath("/tmp/caf\xc3\xa9.hex"), "/tmp/caf\xc3\xa9.hex");
  EXPECT_EQ(ShownPath("/tmp/\xd0\x9f\xd1\x80/\xe6\x97\xa5.hex"),
            "/tmp/\xd0\x9f\xd1\x80/\xe6\x97\xa5.hex");
  EXPECT_EQ(ShownPath("/tmp/bad\xff.hex"), "/tmp/bad\xef\xbf\xbd.hex");
}

}  // namespace
}  // namespace vorlax
