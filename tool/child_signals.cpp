// SPDX-License-Identifier: GPL-2.0-or-later
// The SIGCHLD handler: a wake-up pipe for the reading loop, and the collection of children
// whose handles are gone. Everything the handler touches is a lock-free atomic, as it may
// interrupt the program anywhere and may run on any thread of the process.
// Not GLib's child watch: it shows no stop by job control, which the reading loop's poll must see.
#include "tool/child_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>

namespace vorlax {
namespace {

// Children handed over to be collected; 0 is a free slot. A slot is filled only by
// CollectWhenEnded and emptied only by the collector, one at a time.
constexpr size_t kHandedOverSlots = 64;
std::atomic<pid_t> g_handed_over[kHandedOverSlots];
static_assert(std::atomic<pid_t>::is_always_lock_free, "the signal handler may not lock");
std::atomic<bool> g_collecting{false};
std::atomic<bool> g_collect_again{false};

int g_notice_read = -1;
std::atomic<int> g_notice_write{-1};

// Collects every handed-over child that has ended. From the handler and from the program; a
// caller that finds a collection going on leaves the work to it, which then looks again, so
// that a child is never waited for twice (its process id could be another's by then).
void CollectEnded() {
  if (g_collecting.exchange(true)) {
    g_collect_again.store(true);
    return;
  }
  for (;;) {
    g_collect_again.store(false);
    for (std::atomic<pid_t>& slot : g_handed_over) {
      const pid_t pid = slot.load();
      if (pid <= 0) continue;
      const pid_t collected = waitpid(pid, nullptr, WNOHANG);
      if (collected == pid || (collected < 0 && errno == ECHILD)) slot.store(0);
    }
    g_collecting.store(false);
    if (!g_collect_again.load() || g_collecting.exchange(true)) return;
  }
}

void OnChildSignal(int) {
  const int saved_errno = errno;  // the interrupted code may be about to look at it
  const int notice = g_notice_write.load();
  if (notice >= 0) {
    char byte = 1;
    ssize_t ignored = write(notice, &byte, 1);  // a full pipe wakes its reader anyway
    (void)ignored;
  }
  CollectEnded();
  errno = saved_errno;
}

}  // namespace

int WatchChildSignals() {
  if (g_notice_read >= 0) return 0;
  int notice[2];
  if (pipe2(notice, O_CLOEXEC | O_NONBLOCK) != 0) return errno;
  g_notice_read = notice[0];
  g_notice_write.store(notice[1]);
  struct sigaction action = {};
  action.sa_handler = OnChildSignal;
  sigemptyset(&action.sa_mask);
  // Stops are signalled too (no SA_NOCLDSTOP); waiting system calls go on after the handler.
  // The program sets no other SIGCHLD action; GLib's own starts wait for their children by
  // process id and are not disturbed.
  action.sa_flags = SA_RESTART;
  sigaction(SIGCHLD, &action, nullptr);
  return 0;
}

int ChildSignalFd() { return g_notice_read; }

void DrainChildSignals() {
  if (g_notice_read < 0) return;
  char buffer[64];
  while (read(g_notice_read, buffer, sizeof buffer) > 0) {
  }
}

namespace {

bool TakeSlot(pid_t pid) {
  for (std::atomic<pid_t>& slot : g_handed_over) {
    pid_t free_slot = 0;
    if (slot.compare_exchange_strong(free_slot, pid)) return true;
  }
  return false;
}

}  // namespace

void CollectWhenEnded(pid_t pid) {
  // With every slot taken, collecting frees those of children that have ended. (Should all of
  // them still run, this one stays a zombie until the program ends.)
  if (!TakeSlot(pid)) {
    CollectEnded();
    TakeSlot(pid);
  }
  // A child that ended before it was handed over sent its signal already.
  CollectEnded();
}

}  // namespace vorlax
