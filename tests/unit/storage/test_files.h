// Helpers of the storage tests: scratch directories, whole-file reads and writes, small
// tmpfs mounts and the immutable flag, each undone when the helper goes out of scope; test
// users and running a piece of a test as one of them.
#pragma once
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "../../support/files.h"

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

constexpr int kCannotDropPrivileges = 99;

// Makes this process `uid`/`gid` with exactly the supplementary `groups`, for good.
inline bool BecomeUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups) {
  return ::setgroups(groups.size(), groups.data()) == 0 && ::setresgid(gid, gid, gid) == 0 &&
         ::setresuid(uid, uid, uid) == 0;
}

// Runs `body` in a child process as `uid`/`gid` with exactly the supplementary `groups` (as
// `setpriv --reuid --regid --groups` would); returns the child's exit status (the result of
// `body`), kCannotDropPrivileges, or -1 when the child died or had not ended after 30 s (it is
// killed then: a start that hangs on a planted file fails instead of stopping the test run).
inline int RunAsUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                     const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (!BecomeUser(uid, gid, groups)) ::_exit(kCannotDropPrivileges);
    ::_exit(body());
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
inline int RunAsUser(uid_t uid, gid_t gid, const std::function<int()>& body) {
  return RunAsUser(uid, gid, {}, body);
}

// A user of the system, with the groups a login gives it.
struct TestUser {
  uid_t uid = 0;
  gid_t gid = 0;
  std::vector<gid_t> groups;
  int Run(const std::function<int()>& body) const { return RunAsUser(uid, gid, groups, body); }
  bool Become() const { return BecomeUser(uid, gid, groups); }
};

// Two users of the system that share the group `shared`, as two people sharing a project
// directory do: "vorlaxtest-a" and "vorlaxtest-b" in "vorlaxtest-share", created when missing
// (which needs root). False when they are not there and cannot be made.
inline bool SharedTestUsers(TestUser& a, TestUser& b, gid_t& shared) {
  auto look_up = [&]() {
    const struct group* group = ::getgrnam("vorlaxtest-share");
    const struct passwd* first = ::getpwnam("vorlaxtest-a");
    if (!group || !first) return false;
    shared = group->gr_gid;
    a = TestUser{first->pw_uid, first->pw_gid, {first->pw_gid, shared}};
    const struct passwd* second = ::getpwnam("vorlaxtest-b");
    if (!second) return false;
    b = TestUser{second->pw_uid, second->pw_gid, {second->pw_gid, shared}};
    return true;
  };
  // Tests run in parallel: another one may be making them at the same moment.
  for (int attempt = 0; attempt < 10 && ::geteuid() == 0; ++attempt) {
    if (look_up()) return true;
    [[maybe_unused]] int ignored =
        std::system("getent group vorlaxtest-share >/dev/null || "
                    "groupadd --system vorlaxtest-share >/dev/null 2>&1; "
                    "for u in vorlaxtest-a vorlaxtest-b; do getent passwd $u >/dev/null || "
                    "useradd --system --no-create-home --home-dir /nonexistent "
                    "--shell /usr/sbin/nologin --user-group --groups vorlaxtest-share $u "
                    ">/dev/null 2>&1; done");
    std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt));
  }
  return look_up();
}

}  // namespace vorlax::testing
