// SPDX-License-Identifier: GPL-2.0-or-later
// Where the installed simulator is found from the program's own place.
#include "tool/first_start.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "../support/recording_window.h"

namespace vorlax {
namespace {

TEST(FirstStartTest, TheSimulatorIsFoundBesideAnInstalledProgramOnly) {
  testing::ScratchDirectory dir;
  const std::string prefix = dir.path() + "/usr";
  ASSERT_EQ(mkdir(prefix.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((prefix + "/bin").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((prefix + "/libexec").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((prefix + "/libexec/vorlaxgui").c_str(), 0755), 0);
  const std::string program = prefix + "/bin/vorlaxgui";
  // Not there yet, then not executable, then a folder of that name: none is named.
  EXPECT_EQ(InstalledSimulatorFolder(program), "");
  dir.Write("usr/libexec/vorlaxgui/vorlax", "#!/bin/sh\n", 0644);
  EXPECT_EQ(InstalledSimulatorFolder(program), "");
  dir.Write("usr/libexec/vorlaxgui/vorlax", "#!/bin/sh\n", 0755);
  EXPECT_EQ(InstalledSimulatorFolder(program), prefix + "/libexec/vorlaxgui/");
  // A program run from its build folder is not in an installed tree.
  EXPECT_EQ(InstalledSimulatorFolder(prefix + "/build/vorlaxgui"), "");
  EXPECT_EQ(InstalledSimulatorFolder(prefix + "/sbin/vorlaxgui"), "");
  EXPECT_EQ(InstalledSimulatorFolder("vorlaxgui"), "");
}

TEST(FirstStartTest, TheHintsFitTheConsole) {
  for (const std::string& folder : {std::string(), std::string("/usr/libexec/vorlaxgui/")}) {
    auto lines = ToolNotFoundHints(folder);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("\"Select\" on the Settings tab"), std::string::npos);
    EXPECT_EQ(lines.back() == folder, !folder.empty());
    for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
  }
}

}  // namespace
}  // namespace vorlax
