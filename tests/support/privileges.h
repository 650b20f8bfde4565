// SPDX-License-Identifier: GPL-2.0-or-later
// Running part of a test as an ordinary user, or as one of two users who share a group: CI runs
// as root, whom permissions do not bind.
#pragma once
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
// The exit status of a child that could not give up its privileges.
constexpr int kCannotDropPrivileges = 99;

// Makes this process `uid`/`gid` with exactly the supplementary `groups`, for good (as
// `setpriv --reuid --regid --groups` would); does nothing when it is not root.
inline bool BecomeUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups = {}) {
  return ::geteuid() != 0 || (::setgroups(groups.size(), groups.data()) == 0 &&
                              ::setresgid(gid, gid, gid) == 0 && ::setresuid(uid, uid, uid) == 0);
}

// Runs `body` in a child process as `uid`/`gid` with the supplementary `groups` (as the caller
// when it is not root) and returns the child's exit status, the result of `body`;
// kCannotDropPrivileges when it could not change its user; -1 when the child did not exit, or
// had not ended after 30 s (it is killed then: a body that hangs, on a planted FIFO say, fails
// instead of stopping the test run).
inline int RunAsUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                     const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (!BecomeUser(uid, gid, groups)) ::_exit(kCannotDropPrivileges);
    ::_exit(body());
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int status = 0;
  for (;;) {
    const pid_t ended = ::waitpid(child, &status, WNOHANG);
    if (ended == child) break;
    if (ended < 0 && errno != EINTR) return -1;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
inline int RunAsUser(uid_t uid, gid_t gid, const std::function<int()>& body) {
  return RunAsUser(uid, gid, {}, body);
}

// The same as the unprivileged user of the system.
inline int RunUnprivileged(const std::function<int()>& body) {
  return RunAsUser(kNobody, kNogroup, body);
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
  // Whether `name` is listed in the group as the group file says now.
  auto listed = [](const char* group_name, const char* name) {
    const struct group* group = ::getgrnam(group_name);
    for (char** member = group ? group->gr_mem : nullptr; member && *member; ++member)
      if (std::string(*member) == name) return true;
    return false;
  };
  auto look_up = [&]() {
    // Only once useradd has written everything: it writes the user before the groups, and a
    // test that reads the group file (who may write a file) in between would see the user
    // outside the shared group.
    if (!listed("vorlaxtest-share", "vorlaxtest-a") || !listed("vorlaxtest-share", "vorlaxtest-b"))
      return false;
    const struct group* group = ::getgrnam("vorlaxtest-share");
    const struct passwd* first = ::getpwnam("vorlaxtest-a");
    if (!group || !first || !::getgrgid(first->pw_gid)) return false;
    shared = group->gr_gid;
    a = TestUser{first->pw_uid, first->pw_gid, {first->pw_gid, shared}};
    const struct passwd* second = ::getpwnam("vorlaxtest-b");
    if (!second || !::getgrgid(second->pw_gid)) return false;
    b = TestUser{second->pw_uid, second->pw_gid, {second->pw_gid, shared}};
    return true;
  };
  // Tests run in parallel: another one may be making them at the same moment.
  for (int attempt = 0; attempt < 10 && ::geteuid() == 0; ++attempt) {
    if (look_up()) return true;
    [[maybe_unused]] int ignored = std::system(
        "getent group vorlaxtest-share >/dev/null || "
        "groupadd --system vorlaxtest-share >/dev/null 2>&1; "
        "for u in vorlaxtest-a vorlaxtest-b; do getent passwd $u >/dev/null || "
        "useradd --system --no-create-home --home-dir /nonexistent "
        "--shell /usr/sbin/nologin --user-group --groups vorlaxtest-share $u "
        ">/dev/null 2>&1; done");
    std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt));
  }
  return look_up();
}

}  // namespace test_support
