// SPDX-License-Identifier: GPL-2.0-or-later
// Entering the program's configuration folder: made with its parents when missing, private to
// the user, and a failure that says why instead of working somewhere else.
#include "storage/config_folder.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "../support/recording_window.h"

namespace vorlax {
namespace {

std::string CurrentDirectory() {
  g_autofree gchar* cwd = g_get_current_dir();
  return cwd;
}

TEST(ConfigFolderTest, IsTheProgramsFolderUnderTheConfigurationDirectory) {
  struct Case {
    const char* xdg_config_home;  // nullptr: unset
    const char* folder;
  } cases[] = {
      {nullptr, "/home/u/.config/vorlaxgui/"},
      {"/srv/conf", "/srv/conf/vorlaxgui/"},
      {"/srv/conf/", "/srv/conf/vorlaxgui/"},
      // The XDG base directory rules: a value that is not absolute is ignored.
      {"", "/home/u/.config/vorlaxgui/"},
      {"conf", "/home/u/.config/vorlaxgui/"},
      {"./conf", "/home/u/.config/vorlaxgui/"},
      {"~/conf", "/home/u/.config/vorlaxgui/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConfigFolderFor(c.xdg_config_home, "/home/u"), c.folder)
        << (c.xdg_config_home ? c.xdg_config_home : "(unset)");
  }
  EXPECT_EQ(ConfigFolder(), ConfigFolderFor(g_getenv("XDG_CONFIG_HOME"), g_get_home_dir()));
}

TEST(ConfigFolderTest, AMissingFolderIsMadePrivateWithItsParentsAndEntered) {
  testing::ScratchDirectory dir;
  const std::string folder = dir.path() + "/home/.config/vorlaxgui/";
  std::string error;
  ASSERT_TRUE(EnterFolder(folder, &error)) << error;
  EXPECT_EQ(CurrentDirectory() + "/", folder);
  for (const std::string& made : {folder, dir.path() + "/home/.config/"}) {
    struct stat info;
    ASSERT_EQ(stat(made.c_str(), &info), 0) << made;
    EXPECT_EQ(info.st_mode & 07777, 0700u) << made;
  }
  // A second start finds it and keeps what it holds.
  dir.Write("home/.config/vorlaxgui/vorlaxGUI.ini", "[Window]\n");
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  ASSERT_TRUE(EnterFolder(folder, &error)) << error;
  EXPECT_EQ(dir.Read("home/.config/vorlaxgui/vorlaxGUI.ini"), "[Window]\n");
}

TEST(ConfigFolderTest, AFileInTheWayIsAFailureWithItsReason) {
  testing::ScratchDirectory dir;
  dir.Write("vorlaxgui", "not a folder\n");
  const std::string before = CurrentDirectory();
  for (const std::string& folder : {dir.path() + "/vorlaxgui/", dir.path() + "/vorlaxgui/x/"}) {
    SCOPED_TRACE(folder);
    std::string error;
    EXPECT_FALSE(EnterFolder(folder, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(CurrentDirectory(), before);
  }
}

}  // namespace
}  // namespace vorlax
