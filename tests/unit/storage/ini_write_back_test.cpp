// SPDX-License-Identifier: GPL-2.0-or-later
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

#include <linux/fs.h>
#include <sys/ioctl.h>

#include "storage/device_database.h"
#include "storage/ini_file.h"
#include "storage/ini_write_back.h"
#include "storage/settings.h"
#include "test_files.h"

namespace vorlax {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

using test_support::kNobody;
using test_support::kNogroup;
using testing::kCannotDropPrivileges;
using testing::RunAsUser;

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

// Which saves the permissions refuse (left alone at exit without a word), as an ordinary user:
// a file or a directory of another user that they may not write; not a file they may write,
// nor one that a shared directory lets them create.
TEST_F(IniWriteBackTest, SavesRefusedByPermissionsAreTold) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to set up files of another owner";
  ::chmod(dir_.path().c_str(), 0755);
  const struct {
    const char* name;
    const char* directory;  // created in the scratch directory, owned by root
    int directory_mode;
    const char* file;  // created in it when not null, owned by root
    int file_mode;
    bool refused;
  } cases[] = {
      {"a file of root's, read-only for others", "ro", 0755, "vorlaxGUI.ini", 0644, true},
      {"a file that everyone may write", "rw", 0755, "vorlaxGUI.ini", 0666, false},
      {"a missing file in root's directory", "closed", 0755, nullptr, 0, true},
      {"a missing file in a shared directory", "shared", 01777, nullptr, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string directory = dir_.File(c.directory);
    ASSERT_EQ(::mkdir(directory.c_str(), 0755), 0);
    ::chmod(directory.c_str(), c.directory_mode);
    const std::string path = directory + "/vorlaxGUI.ini";
    if (c.file) {
      WriteFile(path, "[A]\nx = 1\n");
      ::chmod(path.c_str(), c.file_mode);
    }
    const int status =
        RunAsUser(kNobody, kNogroup, [&] { return SaveRefusedByPermissions(path) ? 1 : 0; });
    if (status == kCannotDropPrivileges) GTEST_SKIP() << "cannot drop privileges here";
    EXPECT_EQ(status, c.refused ? 1 : 0);
  }
  // Root may write anything: nothing is refused.
  EXPECT_FALSE(SaveRefusedByPermissions(dir_.File("ro/vorlaxGUI.ini")));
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
  const std::vector<std::string> others = {".picDB.ini.Ab12C",  ".picDB.ini.Ab12Cd.x",
                                           "picDB.ini.Ab12Cd",  ".vorlaxGUI.ini.Ab12Cd",
                                           ".picDB.ini.Ab-2Cd", ".picDB.ini.backup"};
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

// Whatever the start finds, its notes name the files one way: by their full paths, also for a
// relative name and a file that is gone.
TEST_F(IniWriteBackTest, StartNotesNameEveryFileByItsFullPath) {
  char previous[4096];
  ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
  const std::string file = dir_.File("picDB.ini");
  const std::string backup = dir_.File(".picDB.ini.backup");
  struct Case {
    const char* label;
    bool file_there;
    const char* expected;  // FILE and BACKUP for the full paths
  } cases[] = {
      {"the file is gone", false, "BACKUP removed: FILE is not there"},
      {"the file was replaced", true, "BACKUP removed: FILE was replaced since"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile(file, "[PIC16]\nPIC16F84A = 18\n");
    IniBackup planted = BackupFor(file, "old", "new");
    planted.inode += 1;
    PlantBackup(dir_, "picDB.ini", planted);
    if (!c.file_there) {
      ASSERT_EQ(::unlink(file.c_str()), 0);
    }
    std::string expected = c.expected;
    expected.replace(expected.find("BACKUP"), 6, backup);
    expected.replace(expected.find("FILE"), 4, file);
    EXPECT_EQ(RecoverIniWriteBack("picDB.ini"), std::vector<std::string>{expected});
  }
  ASSERT_EQ(::mkdir(dir_.File(".picDB.ini.Dir123").c_str(), 0755), 0);
  EXPECT_EQ(
      RecoverIniWriteBack("./picDB.ini"),
      std::vector<std::string>{dir_.File(".picDB.ini.Dir123") + " left alone: not a regular file"});
  ASSERT_EQ(::chdir(previous), 0);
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
          << "round " << round << (hard_linked ? " in place" : " replaced") << ": " << now.size()
          << " bytes";
      EXPECT_EQ(SortedNames(dir_, dir_.path()).size(), hard_linked ? 2u : 1u) << "round " << round;
    }
  }
}

TEST_F(IniWriteBackTest, Utf8FilesAreReadAndWrittenBackInTheirEncoding) {
  // A comment with a snowman (outside ISO-8859-15), "ö" in a path, a euro sign in a value.
  const std::string body =
      "; Schneemann \xE2\x98\x83\n[vorlax]\nPath2vorlax = /home/j\xC3\xB6rg/tool/\n"
      "[Misc]\nOwner = \xE2\x82\xAC"
      "uro\nOther = \xE2\x98\x83\n";
  for (const std::string& mark : {std::string(), std::string("\xEF\xBB\xBF")}) {
    const std::string path = dir_.File("vorlaxGUI.ini");
    WriteFile(path, mark + body);
    IniFile ini;
    ASSERT_TRUE(ini.OpenIni(path));
    ini.SelectGroup("vorlax");
    EXPECT_EQ(ini.ReadText("Path2vorlax", ""), "/home/j\xC3\xB6rg/tool/");
    ini.SelectGroup("Misc");
    EXPECT_EQ(ini.ReadText("Owner", ""),
              "\xE2\x82\xAC"
              "uro");
    EXPECT_EQ(ini.ReadText("Other", ""), "\xE2\x98\x83");
    ini.WriteText("Owner", "\xC5\xA0\xC3\xB6");  // "Šö"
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
  EXPECT_EQ(ini.ReadText("Owner", ""), "J\xC3\xB6rg \xE2\x82\xAC");
  ini.WriteText("Owner", "\xC5\x93");  // "œ"
  EXPECT_TRUE(ini.CloseIni());
  EXPECT_EQ(ReadFile(path), "[Misc]\nOwner = \xBD\n");
}

TEST(IniBackupFormat, RoundTripsAndRefusesEveryDamage) {
  IniBackup backup;
  backup.device = 2049;
  backup.inode = 1234567;
  backup.name = "vorlax GUI.ini";
  backup.old_content = "[A]\nx = 1\n";
  backup.new_content = std::string("[A]\nx = 2\n\0\n", 12);
  const std::string bytes = FormatIniBackup(backup);
  IniBackup read;
  ASSERT_TRUE(ParseIniBackup(bytes, read));
  EXPECT_EQ(read.device, backup.device);
  EXPECT_EQ(read.inode, backup.inode);
  EXPECT_EQ(read.name, backup.name);
  EXPECT_EQ(read.old_content, backup.old_content);
  EXPECT_EQ(read.new_content, backup.new_content);

  // Any change of a byte (in the header, the check or either content), a missing or an extra
  // byte: not a backup this program made.
  for (size_t at = 0; at < bytes.size(); ++at) {
    std::string damaged = bytes;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
    EXPECT_FALSE(ParseIniBackup(damaged, read)) << "byte " << at;
  }
  EXPECT_FALSE(ParseIniBackup(bytes.substr(0, bytes.size() - 1), read));
  EXPECT_FALSE(ParseIniBackup(bytes + "x", read));
  EXPECT_FALSE(ParseIniBackup("", read));
  EXPECT_FALSE(ParseIniBackup(backup.old_content, read));  // the headerless copy of old
  // Sizes that add up to the length only by overflowing, or that do not fit at all.
  for (const char* sizes : {"old 18446744073709551615\nnew 23\n", "old 99\nnew 1\n",
                            "old 9999999999999999999\nnew 9999999999999999999\n"}) {
    std::string forged = bytes;
    const size_t at = forged.find("old ");
    forged.replace(at, forged.find("check ") - at, sizes);
    EXPECT_FALSE(ParseIniBackup(forged, read)) << sizes;
  }
}

TEST(IniInterruptedRewrite, TellsTheStatesOfACutShortWriteFromLaterSaves) {
  struct Case {
    const char* old_content;
    const char* new_content;
    const char* current;
    bool interrupted;
  };
  const Case cases[] = {
      // Growing: not begun, part of the new content written over the old, all written; with
      // the part beyond the old end written first (no fallocate); the old content being put
      // back over a part-written state.
      {"abcdef", "ABCDEFGH", "abcdef", true},
      {"abcdef", "ABCDEFGH", "Abcdef", true},
      {"abcdef", "ABCDEFGH", "ABCDEF", true},
      {"abcdef", "ABCDEFGH", "ABCDEFG", true},
      {"abcdef", "ABCDEFGH", "ABCDEFGH", true},
      {"abcdef", "ABCDEFGH", "abcdefG", true},
      {"abcdef", "ABCDEFGH", "ABcdefGH", true},
      {"abcdef", "ABCDEFGH", "abCdef", true},
      // Shrinking: written but not yet cut to the new length, and cut.
      {"abcdefgh", "XYZ", "XYZdefgh", true},
      {"abcdefgh", "XYZ", "XYbdefgh", false},
      {"abcdefgh", "XYZ", "XYZ", true},
      // Anything else was saved since: a byte neither old nor new, longer or shorter than
      // both, empty.
      {"abcdef", "ABCDEFGH", "abXdef", false},
      {"abcdef", "ABCDEFGH", "ABCDEFGHI", false},
      {"abcdef", "ABCDEFGH", "abcde", false},
      {"abcdef", "ABCDEFGH", "", false},
      {"abcdef", "ABCDEFGH", "ABCDEFGh", false},
      {"abcdefgh", "XYZ", "XYZdefgX", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsInterruptedRewrite(c.current, c.old_content, c.new_content), c.interrupted)
        << c.old_content << " -> " << c.new_content << ": " << c.current;
  }
}

int FileFlags(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  int flags = 0;
  if (!fd.valid() || ::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) != 0) return -1;
  return flags;
}

bool AddFlags(const std::string& path, int added) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  int flags = 0;
  if (!fd.valid() || ::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) != 0) return false;
  flags |= added;
  return ::ioctl(fd.get(), FS_IOC_SETFLAGS, &flags) == 0 && (FileFlags(path) & added) == added;
}

// chattr's "no dump" and "no atime" flags stay on the file through a save, by the owner and by
// a user who writes another user's file.
TEST_F(IniWriteBackTest, FileFlagsAreKept) {
  const int flags = FS_NODUMP_FL | FS_NOATIME_FL;
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
  const std::string path = dir_.File("a.ini");
  WriteFile(path, "[A]\nx = 1\n");
  if (!AddFlags(path, flags)) GTEST_SKIP() << "this file system keeps no such flags";
  EXPECT_EQ(SetKey(path, "x", "2"), 0);
  EXPECT_EQ(ReadFile(path), "[A]\nx = 2\n");
  EXPECT_EQ(FileFlags(path) & flags, flags);
  if (::geteuid() != 0) return;
  // Owned by nobody, who saves it (a replacement), then written by another user (in place).
  ASSERT_EQ(::chown(path.c_str(), kNobody, kNogroup), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  const int status = RunAsUser(kNobody, kNogroup, [&] { return SetKey(path, "x", "3"); });
  if (status == kCannotDropPrivileges) GTEST_SKIP() << "cannot drop privileges here";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(RunAsUser(4321, 4321, [&] { return SetKey(path, "x", "4"); }), 0);
  EXPECT_EQ(ReadFile(path), "[A]\nx = 4\n");
  EXPECT_EQ(FileFlags(path) & flags, flags);
  EXPECT_EQ(StatOf(path).st_uid, kNobody);
  EXPECT_EQ(SortedNames(dir_, dir_.path()), std::vector<std::string>{"a.ini"});
}

// A link to a file that is not there yet: created through where the link is ours in a
// directory no one else may write to, refused (and nothing made) anywhere else.
TEST_F(IniWriteBackTest, DanglingLinkIsWrittenThroughOnlyWhereNoOneElseCouldHavePutIt) {
  struct Case {
    const char* label;
    mode_t directory_mode;
    uid_t link_owner;  // 0: the user running the test
    bool written_through;
  };
  const bool root = ::geteuid() == 0;
  std::vector<Case> cases = {{"own directory", 0755, 0, true},
                             {"group may write", 0775, 0, false},
                             {"anyone may write", 0777, 0, false},
                             {"sticky", 01777, 0, false}};
  if (root) cases.push_back({"another user's link", 0755, 1234, false});
  for (const Case& c : cases) {
    const std::string sub = dir_.File(std::string("d") + std::to_string(&c - cases.data()));
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((sub + "/cfg").c_str(), 0755), 0);
    const std::string link = sub + "/picDB.ini";
    ASSERT_EQ(::symlink("cfg/db.ini", link.c_str()), 0);
    if (c.link_owner != 0) {
      ASSERT_EQ(::lchown(link.c_str(), c.link_owner, c.link_owner), 0);
    }
    ASSERT_EQ(::chmod(sub.c_str(), c.directory_mode), 0);
    DeviceList list = {{"PIC16F84A", 18, "PIC16"}};
    std::string error;
    EXPECT_EQ(SaveDeviceDatabase(list, link, &error), c.written_through) << c.label << error;
    EXPECT_TRUE(S_ISLNK(StatOf(link).st_mode)) << c.label;
    if (c.written_through) {
      EXPECT_EQ(ReadFile(sub + "/cfg/db.ini"), "[PIC16]\nPIC16F84A = 18\n") << c.label;
    } else {
      EXPECT_FALSE(testing::Exists(sub + "/cfg/db.ini")) << c.label;
      EXPECT_NE(error, "") << c.label;
    }
    EXPECT_EQ(SortedNames(dir_, sub + "/cfg").size(), c.written_through ? 1u : 0u) << c.label;
    EXPECT_EQ(SortedNames(dir_, sub).size(), 2u) << c.label;
  }
  // A link that leads into a directory that is not there: refused, nothing made.
  const std::string sub = dir_.File("no-target-dir");
  ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
  ASSERT_EQ(::symlink("missing/db.ini", (sub + "/picDB.ini").c_str()), 0);
  EXPECT_FALSE(SaveDeviceDatabase({}, sub + "/picDB.ini", nullptr));
  EXPECT_EQ(SortedNames(dir_, sub).size(), 1u);
}

// Fills the file system of `dir` up to its last byte.
void FillUp(const std::string& dir) {
  UniqueFd fd(::open((dir + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
  const std::string block(4096, 'f');
  while (::write(fd.get(), block.data(), block.size()) > 0) {
  }
  while (::write(fd.get(), block.data(), 1) > 0) {
  }
}

// On a full disk, a save of a settings file or a database that was not there leaves no file
// (and no temporary file) behind, and says why.
TEST_F(IniWriteBackTest, FailedSaveOfAMissingFileLeavesNothing) {
  const std::string mnt = dir_.MountTmpfs("full", "size=64k");
  if (mnt.empty()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  FillUp(mnt);
  const std::string settings = mnt + "/vorlaxGUI.ini";
  const std::string database = mnt + "/picDB.ini";
  std::string error;
  SettingsFromWindow window;
  window.tool_path = "/opt/vorlax/";
  EXPECT_FALSE(SaveSettings(Settings{}, window, settings, &error));
  EXPECT_NE(error, "");
  error.clear();
  EXPECT_FALSE(SaveDeviceDatabase({{"PIC16F84A", 18, "PIC16"}}, database, &error));
  EXPECT_NE(error, "");
  EXPECT_EQ(SortedNames(dir_, mnt), std::vector<std::string>{"filler"});
  // With room again, both saves make their files.
  ::unlink((mnt + "/filler").c_str());
  EXPECT_TRUE(SaveSettings(Settings{}, window, settings, nullptr));
  EXPECT_TRUE(SaveDeviceDatabase({{"PIC16F84A", 18, "PIC16"}}, database, nullptr));
  EXPECT_EQ(ReadFile(database), "[PIC16]\nPIC16F84A = 18\n");
  EXPECT_NE(ReadFile(settings).find("Path2vorlax = /opt/vorlax/\n"), std::string::npos);
}

}  // namespace
}  // namespace vorlax
