// SPDX-License-Identifier: GPL-2.0-or-later
// Helpers of the storage tests: scratch directories, whole-file reads and writes, small
// tmpfs mounts and the immutable flag, each undone when the helper goes out of scope.
#pragma once
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "../../support/files.h"
#include "../../support/privileges.h"

namespace vorlax::testing {

using test_support::ReadFile;

inline void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

inline std::string DataFile(const std::string& name) {
  return std::string(TEST_DATA_DIR) + "/ini/" + name;
}

inline bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Sets or clears the immutable attribute; false when the file system does not support it.
inline bool SetImmutable(const std::string& path, bool on) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

// A fresh directory under /tmp, removed with everything in it (mounts and flags undone).
class TempDir {
 public:
  TempDir() {
    char name[] = "/tmp/vorlax-storage-XXXXXX";
    path_ = ::mkdtemp(name);
  }
  ~TempDir() {
    for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) ::umount2(it->c_str(), MNT_DETACH);
    for (const auto& p : immutable_) SetImmutable(p, false);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

  // Mounts a tmpfs of the given options on a new subdirectory; "" when mounting is not allowed.
  std::string MountTmpfs(const std::string& name, const std::string& options) {
    std::string dir = File(name);
    ::mkdir(dir.c_str(), 0755);
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0) return "";
    mounts_.push_back(dir);
    return dir;
  }
  bool RemountReadOnly(const std::string& dir) {
    return ::mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  bool MakeImmutable(const std::string& p) {
    if (!SetImmutable(p, true)) return false;
    immutable_.push_back(p);
    return true;
  }
  std::vector<std::string> Names(const std::string& dir) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      names.push_back(e.path().filename().string());
    }
    return names;
  }

 private:
  std::string path_;
  std::vector<std::string> mounts_;
  std::vector<std::string> immutable_;
};

using test_support::kCannotDropPrivileges;
using test_support::RunAsUser;
using test_support::SharedTestUsers;
using test_support::TestUser;

}  // namespace vorlax::testing
