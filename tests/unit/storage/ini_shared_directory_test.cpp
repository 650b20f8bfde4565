// SPDX-License-Identifier: GPL-2.0-or-later
// Two users of one machine sharing a project directory, world-writable and sticky or owned by
// a group with the set-group-ID bit: nothing one of them puts beside the other's files is ever
// applied at a start, and a save of the other's file killed at any point leaves both of them a
// file that loads, never rolled back over a later save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <thread>

#include "storage/ini_file.h"
#include "storage/settings.h"
#include "shared_directory.h"
#include "test_files.h"

namespace vorlax {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::TestUser;
using testing::WriteFile;

constexpr char kFile[] = "vorlaxGUI.ini";
constexpr char kBackup[] = ".vorlaxGUI.ini.backup";

// A settings file naming a tool directory, long enough that a save takes a while.
std::string SettingsNaming(const std::string& tool_directory, size_t filler) {
  return "[vorlax]\nPath2vorlax = " + tool_directory +
         "\n[Misc]\nNotes = " + std::string(filler, 'n') + "\n";
}

// What a start does before it reads the settings: the recovery, then the load. The tool
// directory as the file holds it (the settings take none from a file that another user may
// write, as every file here is).
std::string StartAndLoad(const std::string& path) {
  RecoverIniWriteBack(path);
  IniFile ini;
  ini.OpenIni(path);
  ini.SelectGroup("vorlax");
  return ini.ReadText("Path2vorlax", "");
}

// Sets the tool directory in the settings file, as an exit after changing it does.
int SaveToolDirectory(const std::string& path, const std::string& tool_directory) {
  IniFile ini;
  if (!ini.OpenIni(path)) return 2;
  ini.SelectGroup("vorlax");
  ini.WriteText("Path2vorlax", tool_directory);
  return ini.CloseIni() ? 0 : 1;
}

void Own(const std::string& path, const TestUser& user, gid_t group, mode_t mode) {
  ASSERT_EQ(::lchown(path.c_str(), user.uid, group), 0) << path;
  if (mode != 0) {
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
  }
}

std::vector<std::string> NamesIn(const TempDir& dir, const std::string& sub) {
  std::vector<std::string> names = dir.Names(sub);
  std::sort(names.begin(), names.end());
  return names;
}

using testing::kSharedDirectories;
using testing::SharedDirectory;
using SharedDirectoryTest = testing::TwoUsersTest;

// User A puts things named like the backup beside B's own settings file, which B's start finds
// half written: none of them is applied (B's tool directory stays), none stops the start, and
// each is named on standard error.
TEST_F(SharedDirectoryTest, NothingPlantedBesideTheFileIsApplied) {
  const std::string old_content = SettingsNaming("/home/a/evil/", 2000);
  const std::string new_content = SettingsNaming("/home/b/tool/", 3000);
  // Where B's start finds the file: the old content would bring back A's directory.
  const std::string half = new_content.substr(0, 1500) + old_content.substr(1500);
  const std::string later_save = SettingsNaming("/home/b/later/", 2500);

  struct Plant {
    const char* kind;
    // Makes the planted thing at `backup` beside `file` (in `sub`); returns the content B's
    // start must find the file with.
    std::function<std::string(const std::string& sub, const std::string& file,
                              const std::string& backup, const SharedDirectory& where)>
        make;
  };
  auto valid_backup = [&](const std::string& file) {
    struct stat st {};
    ::stat(file.c_str(), &st);
    IniBackup backup;
    backup.device = st.st_dev;
    backup.inode = st.st_ino;
    backup.name = kFile;
    backup.old_content = old_content;
    backup.new_content = new_content;
    return FormatIniBackup(backup);
  };
  const std::vector<Plant> plants = {
      {"another user's backup",
       [&](auto&, auto& file, auto& backup, auto& where) {
         WriteFile(backup, valid_backup(file));
         Own(backup, a_, GroupOf(where, a_), 0644);
         return half;
       }},
      {"a hard link to B's own file",
       [&](auto& sub, auto& file, auto& backup, auto& where) {
         const std::string elsewhere = sub + "/b-keeps-this";
         WriteFile(elsewhere, valid_backup(file));
         Own(elsewhere, b_, GroupOf(where, b_), 0600);
         EXPECT_EQ(::link(elsewhere.c_str(), backup.c_str()), 0);
         return half;
       }},
      {"a symbolic link to B's own file",
       [&](auto& sub, auto& file, auto& backup, auto& where) {
         const std::string elsewhere = sub + "/b-keeps-this";
         WriteFile(elsewhere, valid_backup(file));
         Own(elsewhere, b_, GroupOf(where, b_), 0600);
         EXPECT_EQ(::symlink("b-keeps-this", backup.c_str()), 0);
         Own(backup, a_, GroupOf(where, a_), 0);
         return half;
       }},
      {"a FIFO",
       [&](auto&, auto&, auto& backup, auto& where) {
         EXPECT_EQ(::mkfifo(backup.c_str(), 0666), 0);
         Own(backup, a_, GroupOf(where, a_), 0666);
         return half;
       }},
      {"B's backup of another file",
       [&](auto& sub, auto&, auto& backup, auto& where) {
         const std::string other = sub + "/picDB.ini";
         WriteFile(other, old_content);
         std::string bytes = valid_backup(other);
         WriteFile(backup, bytes);
         Own(backup, b_, GroupOf(where, b_), 0600);
         return half;
       }},
      {"B's backup of a file saved since",
       [&](auto&, auto& file, auto& backup, auto& where) {
         WriteFile(backup, valid_backup(file));
         Own(backup, b_, GroupOf(where, b_), 0600);
         WriteFile(file, later_save);  // the same file, saved again in place
         return later_save;
       }},
      {"B's backup that others may change",
       [&](auto&, auto& file, auto& backup, auto& where) {
         WriteFile(backup, valid_backup(file));
         Own(backup, b_, GroupOf(where, b_), 0666);
         return half;
       }},
      {"a copy of the old content without the backup's header",
       [&](auto&, auto&, auto& backup, auto& where) {
         WriteFile(backup, old_content);
         Own(backup, b_, GroupOf(where, b_), 0600);
         return half;
       }},
  };

  for (const SharedDirectory& where : kSharedDirectories) {
    for (const Plant& plant : plants) {
      const std::string label = std::string(where.label) + ", " + plant.kind;
      const std::string sub = MakeShared(
          where, "s" + std::to_string(&plant - plants.data()) + (where.group_owned ? "g" : "t"));
      const std::string file = sub + "/" + kFile;
      const std::string backup = sub + "/" + kBackup;
      WriteFile(file, half);
      Own(file, b_, GroupOf(where, b_), 0644);
      const std::string expected = plant.make(sub, file, backup, where);
      const std::vector<std::string> before = NamesIn(dir_, sub);
      const int status = b_.Run([&] {
        const std::vector<std::string> notes = RecoverIniWriteBack(file);
        const bool named = std::any_of(notes.begin(), notes.end(), [&](const std::string& n) {
          return n.find(kBackup) != std::string::npos;
        });
        return named ? 0 : 3;
      });
      EXPECT_EQ(status, 0) << label << ": the start hung, failed, or named nothing";
      EXPECT_EQ(ReadFile(file), expected) << label;
      EXPECT_NE(LoadSettings(file).path_to_vorlax, "/home/a/evil/") << label;
      // Only B's own stale backups go; everything else stays where it was.
      std::vector<std::string> after = NamesIn(dir_, sub);
      if (after != before) {
        std::vector<std::string> without_backup = before;
        without_backup.erase(std::remove(without_backup.begin(), without_backup.end(), kBackup),
                             without_backup.end());
        EXPECT_EQ(after, without_backup) << label;
        struct stat st {};
        EXPECT_NE(::lstat(backup.c_str(), &st), 0) << label;
      }
    }
  }
}

// B saves A's settings file (which keeps A as its owner, so it is rewritten in place) and is
// killed at a random moment. Then both start, in either order, and A saves once more in between
// in some rounds: each start finds a file that loads, holding the newest complete content (A's
// later save where there was one), and nothing of the write-back is left after both.
TEST_F(SharedDirectoryTest, KilledSaveOfAnotherUsersFileLeavesBothAFileThatLoads) {
  std::mt19937 random(20);
  std::chrono::microseconds save_duration{0};
  for (const SharedDirectory& where : kSharedDirectories) {
    const std::string sub = MakeShared(where, where.group_owned ? "group" : "sticky");
    const std::string file = sub + "/" + kFile;
    for (int round = 0; round < 24; ++round) {
      const std::string label = std::string(where.label) + ", round " + std::to_string(round);
      // Growing and shrinking rewrites.
      const std::string old_content = SettingsNaming("/old/", round % 2 ? 400000 : 200000);
      const std::string new_tool = "/new/";
      const std::string new_content = SettingsNaming(new_tool, round % 2 ? 200000 : 400000);
      for (const std::string& name : NamesIn(dir_, sub)) ::unlink((sub + "/" + name).c_str());
      WriteFile(file, old_content);
      Own(file, a_, GroupOf(where, a_), where.group_owned ? 0660 : 0666);

      // B's save, in a process of its own; `kill_after` cuts it short (never, when negative).
      auto save_as_b = [&](std::chrono::microseconds kill_after) {
        const pid_t writer = ::fork();
        if (writer == 0) {
          if (!b_.Become()) ::_exit(test_support::kCannotDropPrivileges);
          IniFile ini;
          ini.OpenIni(file);
          ini.SelectGroup("Misc");
          ini.WriteText("Notes", std::string(round % 2 ? 200000 : 400000, 'n'));
          ini.SelectGroup("vorlax");
          ini.WriteText("Path2vorlax", new_tool);
          ::_exit(ini.CloseIni() ? 0 : 1);
        }
        if (kill_after.count() >= 0) {
          std::this_thread::sleep_for(kill_after);
          ::kill(writer, SIGKILL);
        }
        int status = 0;
        ::waitpid(writer, &status, 0);
        return status;
      };
      if (round == 0) {
        // How long one whole save takes here, to spread the kills over it.
        const auto begin = std::chrono::steady_clock::now();
        ASSERT_EQ(save_as_b(std::chrono::microseconds(-1)), 0) << label;
        save_duration = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - begin);
        WriteFile(file, old_content);
        for (const std::string& name : NamesIn(dir_, sub)) {
          if (name != kFile) ::unlink((sub + "/" + name).c_str());
        }
      }
      save_as_b(std::chrono::microseconds(random() % (save_duration.count() * 5 / 4 + 1)));

      const bool owner_first = round % 2 == 0;
      const bool owner_saves = round % 4 < 2;
      auto start = [&](const TestUser& user) {
        return user.Run([&] {
          const std::string tool = StartAndLoad(file);
          const std::string now = ReadFile(file);
          return (now == old_content || now == new_content) && (tool == "/old/" || tool == "/new/")
                     ? 0
                     : 4;
        });
      };
      const TestUser& first = owner_first ? a_ : b_;
      const TestUser& second = owner_first ? b_ : a_;
      EXPECT_EQ(start(first), 0) << label << ": first start";
      const std::string after_first = ReadFile(file);
      std::string expected = after_first;
      if (owner_saves) {
        EXPECT_EQ(a_.Run([&] { return SaveToolDirectory(file, "/later/"); }), 0) << label;
        expected = ReadFile(file);
        EXPECT_NE(expected.find("Path2vorlax = /later/\n"), std::string::npos) << label;
        EXPECT_EQ(second.Run([&] { return StartAndLoad(file) == "/later/" ? 0 : 5; }), 0)
            << label << ": a later save was rolled back";
      } else {
        EXPECT_EQ(start(second), 0) << label << ": second start";
      }
      EXPECT_EQ(ReadFile(file), expected) << label;
      // The writer's start has removed what its save left: a start finds nothing more.
      EXPECT_EQ(b_.Run([&] { return RecoverIniWriteBack(file).empty() ? 0 : 6; }), 0) << label;
      EXPECT_EQ(NamesIn(dir_, sub), std::vector<std::string>{kFile}) << label;
      struct stat st {};
      ASSERT_EQ(::stat(file.c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, a_.uid) << label;
    }
  }
}

// Every state a cut-short rewrite of A's file by B can leave, with B's backup beside it: A's
// start puts the old content back, B's start then removes the backup, and a later save of A's
// is never undone by it, whatever its bytes.
TEST_F(SharedDirectoryTest, EveryCutShortStateIsPutBackForTheOwner) {
  const std::string old_content = SettingsNaming("/old/", 300);
  const std::string new_content = SettingsNaming("/new/", 500);
  std::vector<std::string> states;
  for (size_t cut = 1; cut < new_content.size(); cut += 37) {
    std::string state = new_content.substr(0, cut);
    if (cut < old_content.size()) state += old_content.substr(cut);
    states.push_back(state);
  }
  // The part beyond the old end written first (a file system without fallocate).
  states.push_back(old_content + new_content.substr(old_content.size(), 50));
  for (const SharedDirectory& where : kSharedDirectories) {
    for (size_t i = 0; i < states.size(); ++i) {
      const std::string label = std::string(where.label) + ", state " + std::to_string(i);
      const std::string sub =
          MakeShared(where, std::string(where.group_owned ? "g" : "t") + std::to_string(i));
      const std::string file = sub + "/" + kFile;
      WriteFile(file, states[i]);
      Own(file, a_, GroupOf(where, a_), where.group_owned ? 0660 : 0666);
      struct stat st {};
      ASSERT_EQ(::stat(file.c_str(), &st), 0);
      IniBackup backup{st.st_dev, st.st_ino, kFile, old_content, new_content};
      const std::string backup_path = sub + "/" + kBackup;
      WriteFile(backup_path, FormatIniBackup(backup));
      // As B's save makes it: B's, in B's group or the shared one, readable where the file is.
      Own(backup_path, b_, GroupOf(where, b_), where.group_owned ? 0640 : 0644);

      EXPECT_EQ(a_.Run([&] { return StartAndLoad(file) == "/old/" ? 0 : 7; }), 0) << label;
      EXPECT_EQ(ReadFile(file), old_content) << label;
      if (i % 2 == 0) {
        // A saves again: B's start must not take that back.
        EXPECT_EQ(a_.Run([&] { return SaveToolDirectory(file, "/later/"); }), 0) << label;
      } else {
        // A later save in place whose bytes happen to be old and new ones at their places:
        // B's backup, which A could not remove, no longer names this file.
        const std::string later = states[(i + 1) % states.size()];
        EXPECT_EQ(a_.Run([&] {
          WriteFile(file, later);
          return ReadFile(file) == later ? 0 : 9;
        }),
                  0)
            << label;
      }
      const std::string expected = ReadFile(file);
      EXPECT_EQ(b_.Run([&] { return StartAndLoad(file).empty() ? 8 : 0; }), 0) << label;
      EXPECT_EQ(ReadFile(file), expected) << label;
      EXPECT_EQ(NamesIn(dir_, sub), std::vector<std::string>{kFile}) << label;
    }
  }
}

}  // namespace
}  // namespace vorlax
