// SPDX-License-Identifier: GPL-2.0-or-later
// Two users sharing a directory (world-writable and sticky, or a set-group-ID team folder):
// nothing one of them puts there chooses the program the other runs or whom the other hands
// files, no link of the one's is followed by the other, and the forms everyone trusts (own
// files, own and root's links, root's files, a private group) work as before.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "base/device_entry.h"
#include "storage/config_folder.h"
#include "storage/device_database.h"
#include "storage/file_trust.h"
#include "storage/settings.h"
#include "shared_directory.h"
#include "test_files.h"

namespace vorlax {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::TestUser;
using testing::WriteFile;

constexpr char kPlantedSettings[] =
    "[Window]\nXpos = 42\n[LastHEX]\nLastSource = /x/blink.hex\n[vorlax]\nPath2vorlax = /tmp/b/\n"
    "[Misc]\nOwner = bee\n";

using testing::kSharedDirectories;
using testing::SharedDirectory;

class PlantedFilesTest : public testing::TwoUsersTest {
 public:
  // A private directory of A's (A's notes live there).
  std::string MakePrivate(const std::string& name) {
    const std::string sub = dir_.File(name);
    EXPECT_EQ(::mkdir(sub.c_str(), 0700), 0);
    EXPECT_EQ(::chown(sub.c_str(), a_.uid, a_.gid), 0);
    return sub;
  }
  void Put(const std::string& path, const std::string& content, uid_t uid, gid_t gid, mode_t mode) {
    WriteFile(path, content);
    ASSERT_EQ(::chown(path.c_str(), uid, gid), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
  }
  void Link(const std::string& path, const std::string& to, uid_t uid, gid_t gid) {
    ASSERT_EQ(::symlink(to.c_str(), path.c_str()), 0) << path;
    ASSERT_EQ(::lchown(path.c_str(), uid, gid), 0) << path;
  }
};

// A starts in the shared directory where the settings file is as each row puts it.
TEST_F(PlantedFilesTest, OnlyATrustedSettingsFileChoosesTheToolFolderAndTheOwner) {
  struct Case {
    const char* label;
    std::function<void(PlantedFilesTest&, const std::string& file, const std::string& elsewhere)>
        plant;
    bool trusted;
    bool read;  // the file's other values are taken (a link not followed gives none)
  };
  const std::vector<Case> cases = {
      {"B's file",
       [](auto& t, auto& file, auto&) { t.Put(file, kPlantedSettings, t.b_.uid, t.b_.gid, 0644); },
       false, true},
      {"A's file that everyone may write",
       [](auto& t, auto& file, auto&) { t.Put(file, kPlantedSettings, t.a_.uid, t.a_.gid, 0666); },
       false, true},
      {"A's file that the shared group may write",
       [](auto& t, auto& file, auto&) { t.Put(file, kPlantedSettings, t.a_.uid, t.shared_, 0664); },
       false, true},
      {"B's link to A's own file",
       [](auto& t, auto& file, auto& elsewhere) {
         t.Put(elsewhere, kPlantedSettings, t.a_.uid, t.a_.gid, 0600);
         t.Link(file, elsewhere, t.b_.uid, t.b_.gid);
       },
       false, false},
      {"B's link to B's file",
       [](auto& t, auto& file, auto& elsewhere) {
         t.Put(elsewhere, kPlantedSettings, t.b_.uid, t.b_.gid, 0644);
         t.Link(file, elsewhere, t.b_.uid, t.b_.gid);
       },
       false, false},
      {"A's own file",
       [](auto& t, auto& file, auto&) { t.Put(file, kPlantedSettings, t.a_.uid, t.a_.gid, 0644); },
       true, true},
      {"A's own file that A's private group may write",
       [](auto& t, auto& file, auto&) { t.Put(file, kPlantedSettings, t.a_.uid, t.a_.gid, 0664); },
       true, true},
      {"root's file", [](auto& t, auto& file, auto&) { t.Put(file, kPlantedSettings, 0, 0, 0644); },
       true, true},
      {"A's own link to A's file",
       [](auto& t, auto& file, auto& elsewhere) {
         t.Put(elsewhere, kPlantedSettings, t.a_.uid, t.a_.gid, 0600);
         t.Link(file, elsewhere, t.a_.uid, t.a_.gid);
       },
       true, true},
      {"root's link to A's file",
       [](auto& t, auto& file, auto& elsewhere) {
         t.Put(elsewhere, kPlantedSettings, t.a_.uid, t.a_.gid, 0600);
         t.Link(file, elsewhere, 0, 0);
       },
       true, true},
  };
  int n = 0;
  for (const SharedDirectory& where : kSharedDirectories) {
    for (const Case& c : cases) {
      const std::string label = std::string(where.label) + ", " + c.label;
      const std::string sub = MakeShared(where, "s" + std::to_string(n));
      const std::string elsewhere = MakePrivate("a" + std::to_string(n++)) + "/settings";
      const std::string file = sub + "/vorlaxGUI.ini";
      c.plant(*this, file, elsewhere);
      const int status = a_.Run([&] {
        std::string distrust;
        const Settings s = LoadSettings(file, &distrust);
        int wrong = 0;
        if (s.path_to_vorlax != (c.trusted ? "/tmp/b/" : "")) wrong |= 1;
        if (s.owner != (c.trusted ? "bee" : "")) wrong |= 2;
        const bool tells = distrust.find("\"Select\"") != std::string::npos &&
                           distrust.find("vorlaxGUI.ini") != std::string::npos;
        if (tells == c.trusted) wrong |= 4;
        if ((s.xpos == 42) != c.read || (s.last_source == "/x/blink.hex") != c.read) wrong |= 8;
        // Whose file it is, or whose link.
        if (!c.trusted &&
            distrust.find(c.label[0] == 'B' ? "vorlaxtest-b" : "you") == std::string::npos)
          wrong |= 16;
        return wrong;
      });
      EXPECT_EQ(status, 0) << label
                           << " (1 tool folder, 2 owner, 4 line, 8 other values, "
                              "16 whose file)";
    }
  }
}

// A's exit saves into B's file without taking B's tool folder and owner away, while A chose
// none; a folder A chose is saved.
TEST_F(PlantedFilesTest, AnUntrustedFileKeepsItsToolFolderAndOwnerUnlessTheUserChoseOthers) {
  const std::string sub = MakeShared(kSharedDirectories[0], "s");
  const std::string file = sub + "/vorlaxGUI.ini";
  Put(file, kPlantedSettings, b_.uid, b_.gid, 0666);
  for (const char* chosen : {"", "/home/a/tool/"}) {
    ASSERT_EQ(a_.Run([&] {
      Settings settings = LoadSettings(file);
      SettingsFromWindow window;
      window.xpos = 7;
      window.tool_path = chosen;
      return SaveSettings(settings, window, file) ? 0 : 1;
    }),
              0)
        << chosen;
    const std::string now = ReadFile(file);
    EXPECT_NE(now.find("Xpos = 7\n"), std::string::npos) << now;
    const std::string tool = *chosen ? chosen : "/tmp/b/";
    EXPECT_NE(now.find("Path2vorlax = " + tool + "\n"), std::string::npos) << now;
    EXPECT_NE(now.find("Owner = bee\n"), std::string::npos) << now;
  }
}

// B links the INI files in the shared directory to a file A (or root) may write: the exit's
// saves leave that file as it was, and say why.
TEST_F(PlantedFilesTest, ALinkOfAnotherUsersIsNeverWrittenThrough) {
  int n = 0;
  for (const SharedDirectory& where : kSharedDirectories) {
    for (const bool as_root : {false, true}) {
      const std::string label = std::string(where.label) + (as_root ? ", root" : ", A");
      const std::string sub = MakeShared(where, "w" + std::to_string(n));
      const std::string notes = MakePrivate("n" + std::to_string(n++)) + "/notes.txt";
      // Root's own file where root runs, A's notes where A does.
      if (as_root) {
        Put(notes, "root:secret\n", 0, 0, 0600);
      } else {
        Put(notes, "my notes\n", a_.uid, a_.gid, 0600);
      }
      const std::string before = ReadFile(notes);
      const std::string settings = sub + "/vorlaxGUI.ini";
      const std::string database = sub + "/picDB.ini";
      Link(settings, notes, b_.uid, b_.gid);
      Link(database, notes, b_.uid, b_.gid);
      auto save_both = [&] {
        std::string settings_error, database_error;
        const bool settings_saved =
            SaveSettings(LoadSettings(settings), SettingsFromWindow(), settings, &settings_error);
        DeviceList devices;
        devices.push_back(DeviceEntry{"PIC16F628", 18, "PIC16"});
        const bool database_saved = SaveDeviceDatabase(devices, database, &database_error);
        const bool named = settings_error.find("vorlaxtest-b") != std::string::npos &&
                           database_error.find("vorlaxtest-b") != std::string::npos;
        const bool told = ForeignLinkLine(settings).find("vorlaxtest-b") != std::string::npos;
        return !settings_saved && !database_saved && named && told ? 0 : 1;
      };
      EXPECT_EQ(as_root ? save_both() : a_.Run(save_both), 0) << label;
      EXPECT_EQ(ReadFile(notes), before) << label;
      struct stat st {};
      ASSERT_EQ(::lstat(settings.c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode)) << label;
    }
  }
}

// The configuration folder: A works only in a folder of A's own that no one else may write,
// reached by A's own link or none.
TEST_F(PlantedFilesTest, TheConfigurationFolderMustBeTheUsersOwn) {
  const std::string sticky = MakeShared(kSharedDirectories[0], "shared");
  struct Case {
    const char* label;
    std::function<std::string(PlantedFilesTest&)> make;  // the folder's name, made
    bool works;
  };
  const std::vector<Case> cases = {
      {"A's own private folder",
       [](auto& t) {
         const std::string f = t.MakePrivate("own");
         return f + "/";
       },
       true},
      {"B's folder that everyone may write",
       [&](auto& t) {
         const std::string f = sticky + "/b-made";
         EXPECT_EQ(::mkdir(f.c_str(), 0777), 0);
         EXPECT_EQ(::chown(f.c_str(), t.b_.uid, t.b_.gid), 0);
         EXPECT_EQ(::chmod(f.c_str(), 0777), 0);
         return f + "/";
       },
       false},
      {"A's folder that everyone may write",
       [](auto& t) {
         const std::string f = t.MakePrivate("open");
         EXPECT_EQ(::chmod(f.c_str(), 0777), 0);
         return f + "/";
       },
       false},
      {"root's folder",
       [](auto& t) {
         const std::string f = t.dir_.File("roots");
         EXPECT_EQ(::mkdir(f.c_str(), 0755), 0);
         return f + "/";
       },
       false},
      {"B's link to A's own folder",
       [&](auto& t) {
         const std::string f = t.MakePrivate("linked-by-b");
         const std::string link = sticky + "/b-link";
         t.Link(link, f, t.b_.uid, t.b_.gid);
         return link + "/";
       },
       false},
      {"A's own link to A's own folder",
       [&](auto& t) {
         const std::string f = t.MakePrivate("linked-by-a");
         const std::string link = sticky + "/a-link";
         t.Link(link, f, t.a_.uid, t.a_.gid);
         return link + "/";
       },
       true},
  };
  for (const Case& c : cases) {
    const std::string folder = c.make(*this);
    const int status = a_.Run([&] {
      std::string error;
      const bool entered = EnterFolder(folder, &error);
      if (entered != c.works) return 1;
      return entered || !error.empty() ? 0 : 2;
    });
    EXPECT_EQ(status, 0) << c.label << " (1 wrong outcome, 2 no reason)";
  }
}

}  // namespace
}  // namespace vorlax
