// SPDX-License-Identifier: GPL-2.0-or-later
// The trust rules for files and links another user may have put in place, and the open that
// follows only trusted links.
#include "storage/file_trust.h"

#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/shown_path.h"

namespace vorlax {

std::string UserName(uid_t uid) {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
    return found->pw_name;
  return "user " + std::to_string(uid);
}

bool GroupHoldsOnly(gid_t group_id, uid_t user) {
  const struct group* group = ::getgrgid(group_id);
  if (!group) return false;
  // Copied: the walk over the users below reuses the group's static storage on some systems.
  std::vector<std::string> listed;
  for (char** member = group->gr_mem; member && *member; ++member) listed.emplace_back(*member);
  int members = 0;
  bool only_user = true;
  ::setpwent();
  while (const struct passwd* entry = ::getpwent()) {
    if (entry->pw_gid != group_id) continue;
    ++members;
    if (entry->pw_uid != user) only_user = false;
  }
  ::endpwent();
  if (!only_user) return false;
  if (!listed.empty()) {
    if (listed.size() > 1 || listed[0] != UserName(user)) return false;
    ++members;
  }
  // A group without members is a program's (set-group-ID), not the user's own.
  return members > 0;
}

std::string DistrustReason(const struct stat& st) {
  const uid_t me = ::geteuid();
  // Short: the line that names it must fit the console's 80 characters.
  const std::string whose = st.st_uid == me ? "yours" : UserName(st.st_uid) + "'s";
  if (st.st_uid != me && st.st_uid != 0) return "belongs to " + UserName(st.st_uid);
  if ((st.st_mode & S_IWOTH) != 0) return "is " + whose + ", others may write it";
  if ((st.st_mode & S_IWGRP) != 0 && !GroupHoldsOnly(st.st_gid, me))
    return "is " + whose + ", a group may write it";
  return "";
}

bool IsForeignLink(const struct stat& link) {
  return S_ISLNK(link.st_mode) && link.st_uid != ::geteuid() && link.st_uid != 0;
}

UniqueFd OpenPathTrustingLinks(const std::string& path, std::string& error, bool& missing,
                               std::string* reached, bool* foreign, uid_t* foreign_owner) {
  missing = false;
  if (foreign) *foreign = false;
  std::string scratch;
  std::string& target = reached ? *reached : scratch;
  target = path;
  // As many links as the kernel follows in one path.
  for (int hops = 0; hops <= 40; ++hops) {
    UniqueFd fd(::open(target.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0) {
      missing = errno == ENOENT || errno == ENOTDIR;
      error = std::strerror(errno);
      return UniqueFd();
    }
    if (!S_ISLNK(st.st_mode)) return fd;
    if (IsForeignLink(st)) {
      if (foreign) *foreign = true;
      if (foreign_owner) *foreign_owner = st.st_uid;
      error = "a link of " + UserName(st.st_uid) + "'s, not followed";
      return UniqueFd();
    }
    // The link the descriptor holds, not whatever the name holds by now.
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t length = ::readlinkat(fd.get(), "", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) {
      error = length < 0 ? std::strerror(errno) : "link too long";
      return UniqueFd();
    }
    const std::string_view leads_to(buffer.data(), static_cast<size_t>(length));
    if (leads_to[0] == '/') {
      target.assign(leads_to);
    } else {
      const size_t slash = target.rfind('/');
      target = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) +
               std::string(leads_to);
    }
  }
  error = std::strerror(ELOOP);
  return UniqueFd();
}

std::string ForeignLinkLine(const std::string& path) {
  std::string error;
  bool missing = false;
  bool foreign = false;
  uid_t foreign_owner = 0;
  OpenPathTrustingLinks(path, error, missing, nullptr, &foreign, &foreign_owner);
  return foreign ? ShownPath(path) + " is a link of " + UserName(foreign_owner) + "'s" : "";
}

std::string NotOursToHandOver(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0)
    return errno == ENOENT ? "it is not there" : std::strerror(errno);
  if (S_ISLNK(st.st_mode)) return "it is a link";
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  if (st.st_uid != ::geteuid()) return "it belongs to " + UserName(st.st_uid);
  return "";
}

UniqueFd OpenRegularFile(const std::string& path, int flags, std::string& error, bool& missing) {
  UniqueFd at = OpenPathTrustingLinks(path, error, missing);
  if (!at.valid()) return at;
  struct stat st {};
  if (::fstat(at.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "not a regular file";
    return UniqueFd();
  }
  // The file the walk found, reopened: a name swapped for a FIFO or another user's link since
  // the check changes nothing.
  UniqueFd fd = ReopenPath(at.get(), flags | O_NONBLOCK | O_NOCTTY);
  if (!fd.valid()) error = std::strerror(errno);
  return fd;
}

UniqueFd ReopenPath(int path_fd, int flags) {
  const std::string name = "/proc/self/fd/" + std::to_string(path_fd);
  return UniqueFd(::open(name.c_str(), flags | O_CLOEXEC));
}

}  // namespace vorlax
