// Running part of a test as an ordinary user: CI runs as root, whom permissions do not bind.
#pragma once
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

namespace test_support {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
// The exit status of a child that could not give up its privileges.
constexpr int kCannotDropPrivileges = 99;

// Runs `body` in a child process as `uid`/`gid` without supplementary groups (as the caller when
// it is not root) and returns the child's exit status, the result of `body`; -1 when the child
// did not exit, kCannotDropPrivileges when it could not change its user.
inline int RunAsUser(uid_t uid, gid_t gid, const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
                             ::setresuid(uid, uid, uid) != 0)) {
      ::_exit(kCannotDropPrivileges);
    }
    ::_exit(body());
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The same as the unprivileged user of the system.
inline int RunUnprivileged(const std::function<int()>& body) {
  return RunAsUser(kNobody, kNogroup, body);
}

}  // namespace test_support
