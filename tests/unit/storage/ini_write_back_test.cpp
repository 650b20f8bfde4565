// Tests of the INI write-back against hostile places: FIFOs, devices and directories in place of
// the file, foreign owners and sticky directories (as an unprivileged user), full disks, kills in
// the middle of a write-back and the clean-up at the next start; and the two UTF-8 encodings.
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <random>
#include <thread>

#include "storage/ini_file.h"
#include "test_files.h"

namespace vorlax {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
constexpr int kCannotDropPrivileges = 99;

// Runs `body` in a child process as `uid`/`gid` without supplementary groups; returns the
// child's exit status (the result of `body`), or kCannotDropPrivileges.
int RunAsUser(uid_t uid, gid_t gid, const std::function<int()>& body) {
  pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
        ::setresuid(uid, uid, uid) != 0) {
      ::_exit(kCannotDropPrivileges);
    }
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Opens `path`, sets one key and closes: 0 when the save was reported as done.
int SetKey(const std::string& path, const std::string& key, const std::string& value) {
  IniFile ini;
  ini.OpenIni(path);
  ini.SelectGroup("A");
  ini.WriteText(key, value);
  return ini.CloseIni() ? 0 : 1;
}

struct stat StatOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st;
}

std::vector<std::string> SortedNames(const TempDir& dir, const std::string& sub) {
  std::vector<std::string> names = dir.Names(sub);
  std::sort(names.begin(), names.end());
  return names;
}

// The backup that a rewrite in place of `path` from `old_content` to `new_content` keeps.
IniBackup BackupFor(const std::string& path, const std::string& old_content,
                    const std::string& new_content) {
  const struct stat st = StatOf(path);
  IniBackup backup;
  backup.device = st.st_dev;
  backup.inode = st.st_ino;
  backup.name = path.substr(path.rfind('/') + 1);
  backup.old_content = old_content;
  backup.new_content = new_content;
  return backup;
}

// Puts `backup` beside `name` in `dir` as the program names it, mode 0600.
std::string PlantBackup(const TempDir& dir, const std::string& name, const IniBackup& backup) {
  const std::string backup_path = dir.File("." + name + ".backup");
  WriteFile(backup_path, FormatIniBackup(backup));
  ::chmod(backup_path.c_str(), 0600);
  return backup_path;
}

class IniWriteBackTest : public ::testing::Test {
 protected:
  TempDir dir_;
};

TEST_F(IniWriteBackTest, NonRegularFilesAreNeitherOpenedNorWritten) {
  const std::string fifo = dir_.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  ASSERT_EQ(::mkdir(dir_.File("directory").c_str(), 0755), 0);
  std::vector<std::string> names = {"fifo", "directory"};
  // A character device of our own (the null device's numbers), never a real one under /dev.
  if (::mknod(dir_.File("device").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) {
    names.push_back("device");
  }
  for (const char* target : {"fifo", "directory", "device"}) {
    const std::string link = std::string("link-to-") + target;
    ASSERT_EQ(::symlink(dir_.File(target).c_str(), dir_.File(link).c_str()), 0);
    names.push_back(link);
  }
  ASSERT_EQ(::symlink("/dev/zero", dir_.File("link-to-zero").c_str()), 0);
  names.push_back("link-to-zero");

  for (const std::string& name : names) {
    const std::string path = dir_.File(name);
    const struct stat before = StatOf(path);
    IniFile ini;
    EXPECT_FALSE(ini.OpenIni(path)) << name;
    ini.SelectGroup("A");
    ini.WriteText("k", "v");
    EXPECT_FALSE(ini.CloseIni()) << name;
    EXPECT_EQ(ini.LastWriteError(), "not a regular file") << name;
    EXPECT_FALSE(ini.CreateIni(path)) << name;
    EXPECT_EQ(ini.LastWriteError(), "not a regular file") << name;
    const struct stat after = StatOf(path);
    EXPECT_EQ(after.st_ino, before.st_ino) << name;
    EXPECT_EQ(after.st_mode, before.st_mode) << name;
  }
  EXPECT_EQ(SortedNames(dir_, dir_.path()).size(), names.size()) << "a temporary file was left";
}

TEST_F(IniWriteBackTest, ContentEqualToTheDiskIsNotRewritten) {
  const std::string path = dir_.File("a.ini");
  WriteFile(path, "[A]\nx = 1\n");
  const struct timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), past, 0), 0);
  IniFile ini;
  ASSERT_TRUE(ini.OpenIni(path));
  ini.SelectGroup("A");
  ini.WriteInteger("x", 1);
  EXPECT_TRUE(ini.CloseIni());
  ASSERT_TRUE(ini.CreateIni(path));
  ini.SelectGroup("A");
  ini.WriteInteger("x", 1);
  EXPECT_TRUE(ini.CloseIni());
  const struct stat after = StatOf(path);
  EXPECT_EQ(after.st_mtim.tv_sec, 1000000000);
  EXPECT_EQ(ReadFile(path), "[A]\nx = 1\n");
  // A changed value is written.
  EXPECT_EQ(SetKey(path, "x", "2"), 0);
  EXPECT_EQ(ReadFile(path), "[A]\nx = 2\n");
}

TEST_F(IniWriteBackTest, ReplacementKeepsExtendedAttributes) {
  const std::string path = dir_.File("a.ini");
  WriteFile(path, "[A]\nx = 1\n");
  if (::setxattr(path.c_str(), "user.vorlax", "kept", 4, 0) != 0) {
    GTEST_SKIP() << "this file system takes no user attributes";
  }
  EXPECT_EQ(SetKey(path, "x", "2"), 0);
  EXPECT_EQ(ReadFile(path), "[A]\nx = 2\n");
  char value[16] = {};
  EXPECT_EQ(::getxattr(path.c_str(), "user.vorlax", value, sizeof value), 4);
  EXPECT_STREQ(value, "kept");
}

// A file of another owner that the writer may change, in a shared sticky directory and in an
// ordinary one: saved, and still the owner's.
TEST_F(IniWriteBackTest, ForeignOwnerIsKeptByAnUnprivilegedWriter) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to set up a file of another owner";
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
  struct Case {
    const char* directory;
    mode_t directory_mode;
  };
  for (const Case& c : {Case{"sticky", 01777}, Case{"shared", 0777}}) {
    const std::string sub = dir_.File(c.directory);
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(sub.c_str(), c.directory_mode), 0);
    const std::string path = sub + "/a.ini";
    WriteFile(path, "[A]\nx = 1\n");
    ASSERT_EQ(::chown(path.c_str(), 1234, 1234), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    const int status = RunAsUser(kNobody, kNogroup, [&] { return SetKey(path, "x", "2"); });
    if (status == kCannotDropPrivileges) GTEST_SKIP() << "cannot drop privileges here";
    EXPECT_EQ(status, 0) << c.directory;
    EXPECT_EQ(ReadFile(path), "[A]\nx = 2\n") << c.directory;
    const struct stat after = StatOf(path);
    EXPECT_EQ(after.st_uid, 1234u) << c.directory;
    EXPECT_EQ(after.st_gid, 1234u) << c.directory;
    EXPECT_EQ(after.st_mode & 07777, 0666u) << c.directory;
    EXPECT_EQ(SortedNames(dir_, sub), std::vector<std::string>{"a.ini"}) << c.directory;
  }
}

TEST_F(IniWriteBackTest, FullDiskIsReportedAndKeepsTheOldContent) {
  const std::string mnt = dir_.MountTmpfs("full", "size=64k");
  if (mnt.empty()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  const std::string old = "[A]\nx = 1\n";
  for (bool hard_linked : {false, true}) {  // replacement and rewrite in place
    const std::string path = mnt + "/a.ini";
    WriteFile(path, old);
    if (hard_linked) {
      ASSERT_EQ(::link(path.c_str(), (mnt + "/b.ini").c_str()), 0);
    }
    IniFile ini;
    ASSERT_TRUE(ini.OpenIni(path));
    ini.SelectGroup("A");
    ini.WriteText("big", std::string(256 * 1024, 'z'));
    EXPECT_FALSE(ini.CloseIni()) << hard_linked;
    EXPECT_NE(ini.LastWriteError(), "") << hard_linked;
    EXPECT_EQ(ReadFile(path), old) << hard_linked;
    EXPECT_EQ(SortedNames(dir_, mnt).size(), hard_linked ? 2u : 1u) << "a temporary file was left";
  }
}

TEST_F(IniWriteBackTest, FileBeyondTheReadBoundIsLoadedInPartAndLeftAsItIs) {
  const std::string path = dir_.File("big.ini");
  std::string content = "[A]\nfirst = 1\n";
  while (content.size() <= kIniReadLimit) content += "filler = " + std::string(100, 'f') + "\n";
  content += "last = 1\n";
  WriteFile(path, content);
  IniFile ini;
  ASSERT_TRUE(ini.OpenIni(path));
  EXPECT_TRUE(ini.Truncated());
  ASSERT_TRUE(ini.SelectGroup("A"));
  EXPECT_EQ(ini.ReadInteger("first", 0), 1);
  EXPECT_EQ(ini.ReadInteger("last", 0), 0);
  ini.WriteInteger("first", 2);
  EXPECT_FALSE(ini.CloseIni());
  EXPECT_EQ(ReadFile(path), content);
}

TEST_F(IniWriteBackTest, StartRemovesOnlyOurTemporaryFiles) {
  const std::string path = dir_.File("picDB.ini");
  WriteFile(path, "[PIC16]\nPIC16F84A = 18\n");
  const std::vector<std::string> ours = {".picDB.ini.Ab12Cd", ".picDB.ini.zzzzzz"};
  const std::vector<std::string> others = {".picDB.ini.Ab12C", ".picDB.ini.Ab12Cd.x",
                                           "picDB.ini.Ab12Cd", ".vorlaxGUI.ini.Ab12Cd",
                                           ".picDB.ini.Ab-2Cd"};
  for (const std::string& name : ours) WriteFile(dir_.File(name), "half");
  for (const std::string& name : others) WriteFile(dir_.File(name), "not ours");
  ASSERT_EQ(::mkdir(dir_.File(".picDB.ini.Dir123").c_str(), 0755), 0);
  RecoverIniWriteBack(path);
  std::vector<std::string> expected = others;
  expected.push_back("picDB.ini");
  expected.push_back(".picDB.ini.Dir123");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(SortedNames(dir_, dir_.path()), expected);
  EXPECT_EQ(ReadFile(path), "[PIC16]\nPIC16F84A = 18\n");
}

TEST_F(IniWriteBackTest, StartPutsBackTheOldContentOfAnInterruptedRewrite) {
  const std::string path = dir_.File("picDB.ini");
  const std::string old_content = "[PIC12]\nPIC12F675 = 8\n";
  const std::string new_content = "[PIC16]\nPIC16F628A = 18\n";
  WriteFile(path, new_content.substr(0, 10) + old_content.substr(10));  // half written
  ASSERT_EQ(::link(path.c_str(), dir_.File("other-name").c_str()), 0);
  PlantBackup(dir_, "picDB.ini", BackupFor(path, old_content, new_content));
  const ino_t inode = StatOf(path).st_ino;
  const std::vector<std::string> notes = RecoverIniWriteBack(path);
  EXPECT_EQ(ReadFile(path), old_content);
  EXPECT_EQ(ReadFile(dir_.File("other-name")), old_content);
  EXPECT_EQ(StatOf(path).st_ino, inode);
  EXPECT_FALSE(testing::Exists(dir_.File(".picDB.ini.backup")));
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("put back"), std::string::npos) << notes[0];
}

// A write-back killed at any moment, followed by a start: the file holds the old or the new
// content as a whole, and nothing of ours is left beside it.
TEST_F(IniWriteBackTest, KillDuringWriteBackThenStartLeavesOldOrNewContent) {
  const std::string old_content = "[A]\nv = " + std::string(300000, 'o') + "\n";
  const std::string new_content = "[A]\nv = " + std::string(200000, 'n') + "\n";
  std::mt19937 random(12);
  for (bool hard_linked : {false, true}) {
    for (int round = 0; round < 25; ++round) {
      const std::string path = dir_.File("a.ini");
      ::unlink(dir_.File("b.ini").c_str());
      WriteFile(path, old_content);
      if (hard_linked) {
        ASSERT_EQ(::link(path.c_str(), dir_.File("b.ini").c_str()), 0);
      }
      pid_t child = ::fork();
      if (child == 0) {
        ::_exit(SetKey(path, "v", new_content.substr(8, new_content.size() - 9)));
      }
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
      RecoverIniWriteBack(path);
      const std::string now = ReadFile(path);
      EXPECT_TRUE(now == old_content || now == new_content)
          << "round " << round << (hard_linked ? " in place" : " replaced") << ": "
          << now.size() << " bytes";
      EXPECT_EQ(SortedNames(dir_, dir_.path()).size(), hard_linked ? 2u : 1u)
          << "round " << round;
    }
  }
}

TEST_F(IniWriteBackTest, Utf8FilesAreReadAndWrittenBackInTheirEncoding) {
  // A comment with a snowman (outside ISO-8859-15), "ö" in a path, a euro sign in a value.
  const std::string body =
      "; Schneemann \xE2\x98\x83\n[vorlax]\nPath2vorlax = /home/j\xC3\xB6rg/tool/\n"
      "[Misc]\nOwner = \xE2\x82\xAC" "uro\nOther = \xE2\x98\x83\n";
  for (const std::string& mark : {std::string(), std::string("\xEF\xBB\xBF")}) {
    const std::string path = dir_.File("vorlaxGUI.ini");
    WriteFile(path, mark + body);
    IniFile ini;
    ASSERT_TRUE(ini.OpenIni(path));
    ini.SelectGroup("vorlax");
    EXPECT_EQ(ini.ReadText("Path2vorlax", ""), "/home/j\xF6rg/tool/");
    ini.SelectGroup("Misc");
    EXPECT_EQ(ini.ReadText("Owner", ""), "\xA4uro");
    EXPECT_EQ(ini.ReadText("Other", ""), "?");
    ini.WriteText("Owner", "\xA6\xF6");  // "Šö"
    EXPECT_TRUE(ini.CloseIni());
    const std::string expected_body =
        "; Schneemann \xE2\x98\x83\n[vorlax]\nPath2vorlax = /home/j\xC3\xB6rg/tool/\n"
        "[Misc]\nOwner = \xC5\xA0\xC3\xB6\nOther = \xE2\x98\x83\n";
    EXPECT_EQ(ReadFile(path), mark.empty() ? expected_body : mark + "\n" + expected_body);
  }
  // ISO-8859-15 bytes that are no UTF-8 stay byte for byte.
  const std::string path = dir_.File("latin9.ini");
  WriteFile(path, "[Misc]\nOwner = J\xF6rg \xA4\n");
  IniFile ini;
  ASSERT_TRUE(ini.OpenIni(path));
  ini.SelectGroup("Misc");
  EXPECT_EQ(ini.ReadText("Owner", ""), "J\xF6rg \xA4");
  ini.WriteText("Owner", "\xBD");
  EXPECT_TRUE(ini.CloseIni());
  EXPECT_EQ(ReadFile(path), "[Misc]\nOwner = \xBD\n");
}

}  // namespace
}  // namespace vorlax
