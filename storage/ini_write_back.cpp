// SPDX-License-Identifier: GPL-2.0-or-later
// The save strategy of the INI files: replacement by rename where that keeps the file what it
// was, a rewrite in place with a self-describing backup elsewhere, creation that leaves nothing
// on failure, and the start-up recovery that trusts only backups it can check.
#include "storage/ini_write_back.h"

#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <grp.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/shown_path.h"
#include "storage/bounded_read.h"
#include "storage/file_trust.h"
#include "storage/ini_file.h"

namespace vorlax {
namespace {

std::string ErrorText(int error) { return std::strerror(error); }

bool WriteAllAt(int fd, std::string_view data, off_t offset) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n =
        ::pwrite(fd, data.data() + done, data.size() - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

void SyncDirectory(const std::string& dir) {
  UniqueFd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d.valid()) ::fsync(d.get());
}

void SplitPath(const std::string& path, std::string& dir, std::string& base) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    dir = ".";
    base = path;
  } else {
    dir = slash == 0 ? "/" : path.substr(0, slash);
    base = path.substr(slash + 1);
  }
}

// Where the write-back of `path` keeps its temporary files: beside the file that a link of
// ours or root's leads to, else beside the name itself.
void SplitWriteTarget(const std::string& path, std::string& dir, std::string& base) {
  std::string reached;
  std::string ignored_error;
  bool ignored_missing = false;
  OpenPathTrustingLinks(path, ignored_error, ignored_missing, &reached);
  SplitPath(reached.empty() ? path : reached, dir, base);
}

// ".<name>.XXXXXX", the temporary file of a write-back; ".<name>.backup", what a rewrite in
// place keeps beside the file until the new content is on disk.
std::string TemporaryPattern(const std::string& dir, const std::string& base) {
  return dir + "/." + base + ".XXXXXX";
}
std::string BackupName(const std::string& dir, const std::string& base) {
  return dir + "/." + base + ".backup";
}

bool IsTemporaryName(const std::string& name, const std::string& base) {
  const std::string prefix = "." + base + ".";
  if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
  if (name.compare(prefix.size(), 6, "backup") == 0) return false;  // the backup's own name
  for (size_t i = prefix.size(); i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

bool SameInode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes `path` when the name still leads to the file `st` describes.
void RemoveIfStill(const std::string& path, const struct stat& st) {
  struct stat now {};
  if (::lstat(path.c_str(), &now) == 0 && SameInode(now, st)) ::unlink(path.c_str());
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// The flags of `chattr` that describe a file and that a new file must carry as well. The
// immutable and append-only flags are not among them: such a file is never opened for writing.
constexpr int kKeptFlags = FS_SECRM_FL | FS_UNRM_FL | FS_COMPR_FL | FS_SYNC_FL | FS_NODUMP_FL |
                           FS_NOATIME_FL | FS_NOCOMP_FL | FS_JOURNAL_DATA_FL | FS_NOTAIL_FL |
                           FS_NOCOW_FL | FS_DAX_FL | FS_PROJINHERIT_FL;

// The kept flags of `fd`; 0 where the file system has no such flags.
int KeptFlags(int fd) {
  int flags = 0;
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) return 0;
  return flags & kKeptFlags;
}

// Gives `to` the kept flags `wanted`; false when it does not end up with exactly those.
bool GiveFlags(int to, int wanted) {
  int flags = 0;
  if (::ioctl(to, FS_IOC_GETFLAGS, &flags) != 0) return wanted == 0;
  if ((flags & kKeptFlags) == wanted) return true;
  flags = (flags & ~kKeptFlags) | wanted;
  return ::ioctl(to, FS_IOC_SETFLAGS, &flags) == 0 && KeptFlags(to) == wanted;
}

// Gives `to` the owner, group, permission bits, extended attributes (among them the ACLs) and
// file flags of `from`; false when any of them cannot be given exactly.
bool CopyIdentity(int from, const struct stat& old, int to) {
  // Owner first: changing it may clear set-id bits that fchmod then restores.
  if (::fchown(to, old.st_uid, old.st_gid) != 0) return false;
  if (::fchmod(to, old.st_mode & 07777) != 0) return false;
  if (!GiveFlags(to, KeptFlags(from))) return false;
  ssize_t size = ::flistxattr(from, nullptr, 0);
  if (size < 0) return errno == ENOTSUP;
  std::vector<char> names(static_cast<size_t>(size));
  size = ::flistxattr(from, names.data(), names.size());
  if (size < 0) return false;
  for (const char* name = names.data(); name < names.data() + size; name += std::strlen(name) + 1) {
    ssize_t length = ::fgetxattr(from, name, nullptr, 0);
    if (length < 0) return false;
    std::vector<char> value(static_cast<size_t>(length));
    length = ::fgetxattr(from, name, value.data(), value.size());
    if (length < 0 || ::fsetxattr(to, name, value.data(), static_cast<size_t>(length), 0) != 0)
      return false;
  }
  struct stat now {};
  return ::fstat(to, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
         (now.st_mode & 07777) == (old.st_mode & 07777);
}

// Overwrites the open file with `content`. Space is reserved first so that a full disk fails
// before the old content is touched: through fallocate, or where that is not offered by
// writing the part beyond the old end first.
bool RewriteInPlace(int fd, off_t old_size, std::string_view content, std::string& error) {
  const off_t new_size = static_cast<off_t>(content.size());
  if (new_size > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, new_size) != 0) {
    if (errno != EOPNOTSUPP && errno != ENOSYS) {
      error = ErrorText(errno);
      return false;
    }
    if (new_size > old_size &&
        !WriteAllAt(fd, content.substr(static_cast<size_t>(old_size)), old_size)) {
      error = ErrorText(errno);
      [[maybe_unused]] int ignored = ::ftruncate(fd, old_size);
      return false;
    }
  }
  if (!WriteAllAt(fd, content, 0) || ::ftruncate(fd, new_size) != 0 || ::fsync(fd) != 0) {
    error = ErrorText(errno);
    return false;
  }
  return true;
}

bool ReplaceByRename(int fd, const struct stat& old, const std::string& dir,
                     const std::string& base, const std::string& content) {
  // Another hard link would keep the old content under its name.
  if (old.st_nlink != 1) return false;
  const std::string target = dir + "/" + base;
  struct stat at_target {};
  if (::lstat(target.c_str(), &at_target) != 0 || !SameInode(at_target, old)) {
    return false;  // the name no longer leads to the file that was read
  }
  std::string temp_name = TemporaryPattern(dir, base);
  UniqueFd temp(::mkostemp(temp_name.data(), O_CLOEXEC));
  if (!temp.valid()) return false;  // directory not writable
  bool ok = CopyIdentity(fd, old, temp.get()) && WriteAllAt(temp.get(), content, 0) &&
            ::fsync(temp.get()) == 0;
  ok = temp.Close() && ok;
  // A foreign owner, a sticky directory, flags a new file cannot get, a file that is a mount
  // point: any refusal leads to the rewrite in place.
  if (!ok || ::rename(temp_name.c_str(), target.c_str()) != 0) {
    ::unlink(temp_name.c_str());
    return false;
  }
  SyncDirectory(dir);
  return true;
}

// Puts `backup` beside the file as ".<name>.backup", readable by those who may read the file
// (its owner among them when another user writes it), writable by no one else. False when the
// directory does not allow it; the rewrite then keeps the old content in memory only.
bool WriteBackup(const std::string& dir, const std::string& base, const struct stat& file,
                 const IniBackup& backup) {
  std::string temp_name = TemporaryPattern(dir, base);
  UniqueFd temp(::mkostemp(temp_name.data(), O_CLOEXEC));
  if (!temp.valid()) return false;
  // The file's group where we may give it, so that its group can read the backup as it reads
  // the file. Anyone may read the backup of a file that anyone may read; otherwise no one but
  // the file's group.
  [[maybe_unused]] int ignored = ::fchown(temp.get(), static_cast<uid_t>(-1), file.st_gid);
  struct stat now {};
  mode_t mode = 0600;
  if ((file.st_mode & S_IROTH) != 0) {
    mode |= S_IRGRP | S_IROTH;
  } else if (::fstat(temp.get(), &now) == 0 && now.st_gid == file.st_gid) {
    mode |= file.st_mode & S_IRGRP;
  }
  bool ok = ::fchmod(temp.get(), mode) == 0 && WriteAllAt(temp.get(), FormatIniBackup(backup), 0) &&
            ::fsync(temp.get()) == 0;
  ok = temp.Close() && ok;
  const std::string name = BackupName(dir, base);
  if (!ok || ::rename(temp_name.c_str(), name.c_str()) != 0) {
    ::unlink(temp_name.c_str());
    return false;
  }
  SyncDirectory(dir);
  return true;
}

bool RewriteKeepingCopy(int fd, const struct stat& old, const std::string& dir,
                        const std::string& base, const std::string& content, std::string& error) {
  // The old content, kept in memory and (where the directory allows) beside the file until the
  // new content is on disk; a start after a kill puts it back (RecoverIniWriteBack).
  IniBackup backup;
  backup.device = old.st_dev;
  backup.inode = old.st_ino;
  backup.name = base;
  bool complete = false;
  if (!ReadUpTo(fd, static_cast<size_t>(old.st_size), backup.old_content, complete)) {
    error = ErrorText(errno);
    return false;
  }
  backup.new_content = content;
  const bool has_backup = WriteBackup(dir, base, old, backup);
  const std::string& old_content = backup.old_content;
  bool ok = RewriteInPlace(fd, static_cast<off_t>(old_content.size()), content, error);
  bool old_is_back = ok;
  if (!ok) {
    // Put the old content back; the backup stays where that fails too.
    std::string ignored;
    old_is_back = RewriteInPlace(fd, static_cast<off_t>(content.size()), old_content, ignored);
  }
  if (has_backup && old_is_back) {
    ::unlink(BackupName(dir, base).c_str());
    SyncDirectory(dir);
  }
  return ok;
}

// Whether `dir` can be written by no user but us (and root).
bool OnlyOursToWrite(const std::string& dir) {
  struct stat st {};
  return ::stat(dir.c_str(), &st) == 0 && (st.st_uid == ::geteuid() || st.st_uid == 0) &&
         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The name a missing file is created under: `path` itself, or where a dangling link leads
// when the link is ours and stands where no other user could have put it (as editors write
// through links). "" with `error` set otherwise.
std::string CreationTarget(const std::string& path, std::string& error) {
  std::string target = path;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
      if (errno == ENOENT) return target;
      error = ErrorText(errno);
      return "";
    }
    if (!S_ISLNK(st.st_mode)) {
      error = ErrorText(EEXIST);
      return "";
    }
    std::string dir, base;
    SplitPath(target, dir, base);
    if (hops == 8) {
      error = ErrorText(ELOOP);
      return "";
    }
    if (st.st_uid != ::geteuid() || !OnlyOursToWrite(dir)) {
      error = "a link to a missing file, where another user could have put it";
      return "";
    }
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = ::readlink(target.c_str(), buffer.data(), buffer.size());
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) {
      error = length < 0 ? ErrorText(errno) : "link too long";
      return "";
    }
    const std::string leads_to(buffer.data(), static_cast<size_t>(length));
    target = leads_to[0] == '/' ? leads_to : dir + "/" + leads_to;
  }
}

// Whether `user` is a member of `group`, by the system's user and group data.
bool UserInGroup(uid_t user, gid_t group) {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return false;
  if (found->pw_gid == group) return true;
  int count = 32;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  while (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<size_t>(count) + 32);
    count = static_cast<int>(groups.size());
  }
  for (int i = 0; i < count; ++i)
    if (groups[static_cast<size_t>(i)] == group) return true;
  return false;
}

std::string Checksum(std::string_view header, const IniBackup& backup) {
  g_autoptr(GChecksum) sum = g_checksum_new(G_CHECKSUM_SHA256);
  auto add = [&](std::string_view bytes) {
    g_checksum_update(sum, reinterpret_cast<const guchar*>(bytes.data()),
                      static_cast<gssize>(bytes.size()));
  };
  add(header);
  add(backup.old_content);
  add(backup.new_content);
  return g_checksum_get_string(sum);
}

constexpr std::string_view kBackupMagic = "vorlaxGUI write-back backup 1\n";

std::string BackupHeader(const IniBackup& backup) {
  std::string header(kBackupMagic);
  header += "device " + std::to_string(backup.device) + "\n";
  header += "inode " + std::to_string(backup.inode) + "\n";
  header += "name " + std::to_string(backup.name.size()) + " " + backup.name + "\n";
  header += "old " + std::to_string(backup.old_content.size()) + "\n";
  header += "new " + std::to_string(backup.new_content.size()) + "\n";
  return header;
}

// Reads "<word> <decimal>" and the character after it from `in`.
bool TakeNumber(std::string_view& in, std::string_view word, char after,
                unsigned long long& value) {
  if (in.substr(0, word.size()) != word || in.size() <= word.size() || in[word.size()] != ' ')
    return false;
  in.remove_prefix(word.size() + 1);
  size_t digits = 0;
  value = 0;
  // At most 19 digits: no overflow (the header written back must match anyway).
  while (digits < in.size() && digits < 19 && in[digits] >= '0' && in[digits] <= '9')
    value = value * 10 + static_cast<unsigned>(in[digits++] - '0');
  if (digits == 0 || digits >= in.size() || in[digits] != after) return false;
  in.remove_prefix(digits + 1);
  return true;
}

}  // namespace

bool SaveIniContent(int fd, const std::string& path, const std::string& content,
                    std::string& error) {
  struct stat old {};
  if (::fstat(fd, &old) != 0) {
    error = ErrorText(errno);
    return false;
  }
  // Content equal to what is on disk is not written at all.
  if (static_cast<size_t>(old.st_size) == content.size()) {
    std::string on_disk;
    bool complete = false;
    if (ReadUpTo(fd, content.size(), on_disk, complete) && on_disk == content) return true;
  }
  std::string dir, base;
  SplitWriteTarget(path, dir, base);
  if (ReplaceByRename(fd, old, dir, base, content)) return true;
  return RewriteKeepingCopy(fd, old, dir, base, content, error);
}

bool IniFileCreation::Begin(const std::string& path, std::string& error) {
  Abandon();
  target_ = CreationTarget(path, error);
  if (target_.empty()) return false;
  std::string base;
  SplitPath(target_, dir_, base);
  temp_name_ = TemporaryPattern(dir_, base);
  temp_ = UniqueFd(::mkostemp(temp_name_.data(), O_CLOEXEC));
  if (!temp_.valid()) {
    error = ErrorText(errno);
    return false;
  }
  return true;
}

bool IniFileCreation::Commit(const std::string& content, std::string& error) {
  if (!temp_.valid()) return false;
  // The mode a file opened with O_CREAT and 0666 would get.
  bool ok = ::fchmod(temp_.get(), 0666 & ~CurrentUmask()) == 0 &&
            WriteAllAt(temp_.get(), content, 0) && ::fsync(temp_.get()) == 0;
  if (!ok) error = ErrorText(errno);
  if (!temp_.Close() && ok) {
    error = ErrorText(errno);
    ok = false;
  }
  // Never over a file that appeared meanwhile.
  if (ok &&
      ::renameat2(AT_FDCWD, temp_name_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno == EINVAL && ::link(temp_name_.c_str(), target_.c_str()) == 0) {
      ::unlink(temp_name_.c_str());
    } else {
      error = ErrorText(errno);
      ok = false;
    }
  }
  if (!ok) {
    ::unlink(temp_name_.c_str());
  } else {
    SyncDirectory(dir_);
  }
  temp_name_.clear();
  return ok;
}

void IniFileCreation::Abandon() {
  if (!temp_.valid()) return;
  temp_.Close();
  ::unlink(temp_name_.c_str());
  temp_name_.clear();
}

std::string FormatIniBackup(const IniBackup& backup) {
  const std::string header = BackupHeader(backup);
  std::string out = header;
  out += "check " + Checksum(header, backup) + "\n\n";
  out += backup.old_content;
  out += backup.new_content;
  return out;
}

bool ParseIniBackup(std::string_view bytes, IniBackup& backup) {
  std::string_view in = bytes;
  if (in.substr(0, kBackupMagic.size()) != kBackupMagic) return false;
  in.remove_prefix(kBackupMagic.size());
  unsigned long long device = 0, inode = 0, name_size = 0, old_size = 0, new_size = 0;
  if (!TakeNumber(in, "device", '\n', device) || !TakeNumber(in, "inode", '\n', inode) ||
      !TakeNumber(in, "name", ' ', name_size) || name_size >= in.size() || in[name_size] != '\n') {
    return false;
  }
  IniBackup parsed;
  parsed.device = static_cast<dev_t>(device);
  parsed.inode = static_cast<ino_t>(inode);
  parsed.name.assign(in.substr(0, name_size));
  in.remove_prefix(name_size + 1);
  if (!TakeNumber(in, "old", '\n', old_size) || !TakeNumber(in, "new", '\n', new_size)) {
    return false;
  }
  const std::string header(bytes.substr(0, bytes.size() - in.size()));
  constexpr std::string_view kCheck = "check ";
  const size_t check_size = 64;
  if (in.substr(0, kCheck.size()) != kCheck || in.size() < kCheck.size() + check_size + 2) {
    return false;
  }
  const std::string_view check = in.substr(kCheck.size(), check_size);
  in.remove_prefix(kCheck.size() + check_size);
  if (in.substr(0, 2) != "\n\n") return false;
  in.remove_prefix(2);
  if (old_size > in.size() || in.size() - old_size != new_size) return false;
  parsed.old_content.assign(in.substr(0, old_size));
  parsed.new_content.assign(in.substr(old_size));
  if (Checksum(header, parsed) != check || BackupHeader(parsed) != header) return false;
  backup = std::move(parsed);
  return true;
}

bool IsInterruptedRewrite(std::string_view current, std::string_view old_content,
                          std::string_view new_content) {
  const size_t shorter = std::min(old_content.size(), new_content.size());
  const size_t longer = std::max(old_content.size(), new_content.size());
  if (current.size() < shorter || current.size() > longer) return false;
  for (size_t i = 0; i < current.size(); ++i) {
    const bool as_old = i < old_content.size() && current[i] == old_content[i];
    const bool as_new = i < new_content.size() && current[i] == new_content[i];
    if (!as_old && !as_new) return false;
  }
  return true;
}

bool MayHaveWritten(uid_t owner, const struct stat& file) {
  if (owner == ::geteuid() || owner == 0) return true;
  // The classes of the permission bits, as the kernel checks them: owner, group, others.
  if (owner == file.st_uid) return (file.st_mode & S_IWUSR) != 0;
  if (UserInGroup(owner, file.st_gid)) return (file.st_mode & S_IWGRP) != 0;
  return (file.st_mode & S_IWOTH) != 0;
}

namespace {

// The start-up treatment of ".<name>.backup" beside `dir`/`base`; adds to `notes`.
void RecoverBackup(const std::string& dir, const std::string& base,
                   std::vector<std::string>& notes) {
  const std::string name = BackupName(dir, base);
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0) return;
  const std::string path = dir + "/" + base;
  const std::string shown_backup = ShownPath(name);
  const std::string shown_file = ShownPath(path);
  auto leave = [&](const std::string& why) {
    notes.push_back(shown_backup + " left alone: " + why);
  };
  if (!S_ISREG(st.st_mode)) return leave("not a regular file");
  UniqueFd copy(::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!copy.valid()) return leave(ErrorText(errno));
  if (::fstat(copy.get(), &st) != 0 || !S_ISREG(st.st_mode)) return leave("not a regular file");
  if (st.st_nlink != 1) return leave("it has other hard links");
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return leave("other users may change it");
  const bool ours = st.st_uid == ::geteuid();
  // Done with it: ours is removed, another user's stays (we may not remove it) and is named.
  auto finish = [&](const std::string& why) {
    if (ours) {
      RemoveIfStill(name, st);
      SyncDirectory(dir);
      if (!why.empty()) notes.push_back(shown_backup + " removed: " + why);
    } else {
      leave(why.empty() ? "another user's, no longer needed" : "another user's; " + why);
    }
  };

  std::string error;
  bool missing = false;
  UniqueFd file = OpenRegularFile(path, O_RDWR, error, missing);
  const bool writable = file.valid();
  if (!writable) file = OpenRegularFile(path, O_RDONLY, error, missing);
  struct stat file_st {};
  if (!file.valid() || ::fstat(file.get(), &file_st) != 0) {
    return missing ? finish(shown_file + " is not there") : leave(shown_file + ": " + error);
  }
  if (!MayHaveWritten(st.st_uid, file_st)) {
    return leave("its owner may not write " + shown_file);
  }
  std::string bytes;
  bool complete = false;
  IniBackup backup;
  if (!ReadUpTo(copy.get(), 2 * kIniReadLimit + 4096, bytes, complete) || !complete ||
      !ParseIniBackup(bytes, backup)) {
    return leave("not a backup that vorlaxGUI made");
  }
  if (backup.name != base) return finish("it was made for another file");
  if (backup.device != file_st.st_dev || backup.inode != file_st.st_ino) {
    return finish(shown_file + " was replaced since");
  }
  std::string current;
  if (!ReadUpTo(file.get(), kIniReadLimit, current, complete) || !complete ||
      !IsInterruptedRewrite(current, backup.old_content, backup.new_content)) {
    return finish(shown_file + " was saved since");
  }
  // The file as the cut-short write left it. The new content, when it is all there, is the
  // newest complete one; any other state gets the old content back, as a save would write it:
  // where that replaces the file, a backup that we may not remove names a file that is gone.
  if (current != backup.new_content && current != backup.old_content) {
    if (!writable) return leave(shown_file + " cannot be written: " + error);
    if (!SaveIniContent(file.get(), path, backup.old_content, error)) {
      return leave(shown_file + " could not be put back: " + error);
    }
    notes.push_back(shown_file + ": the content before a cut-short save was put back from " +
                    shown_backup);
  }
  finish("");
}

// Our temporary files of an interrupted write-back are removed; any other file of that name
// pattern stays, and is named.
void RemoveTemporaries(const std::string& dir, const std::string& base,
                       std::vector<std::string>& notes) {
  std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(dir.c_str()), ::closedir);
  if (!listing) return;
  std::vector<std::string> found;
  while (const dirent* entry = ::readdir(listing.get())) {
    if (IsTemporaryName(entry->d_name, base)) found.push_back(dir + "/" + entry->d_name);
  }
  for (const std::string& name : found) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0) continue;
    if (!S_ISREG(st.st_mode)) {
      notes.push_back(ShownPath(name) + " left alone: not a regular file");
    } else if (st.st_uid != ::geteuid()) {
      notes.push_back(ShownPath(name) + " left alone: another user's");
    } else {
      ::unlink(name.c_str());
    }
  }
}

}  // namespace

std::vector<std::string> RecoverIniWriteBack(const std::string& path) {
  std::vector<std::string> notes;
  std::string dir, base;
  SplitWriteTarget(path, dir, base);
  RecoverBackup(dir, base, notes);
  RemoveTemporaries(dir, base, notes);
  return notes;
}

bool SaveRefusedByPermissions(const std::string& path) {
  if (::access(path.c_str(), W_OK) == 0) return false;
  if (errno == EACCES) return true;
  if (errno != ENOENT) return false;
  // A dangling link is not ours to judge here: the save reports what it finds.
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return false;
  const size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  return ::access(directory.c_str(), W_OK | X_OK) != 0 && errno == EACCES;
}

}  // namespace vorlax
