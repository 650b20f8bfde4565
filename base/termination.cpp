// SPDX-License-Identifier: GPL-2.0-or-later
// Signal handlers that turn SIGTERM, SIGINT and SIGHUP into a request for the orderly end.
// Not g_unix_signal_add: GLib takes a signal in a thread of its own and tells only the main loop.
#include "base/termination.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <initializer_list>

namespace vorlax {
namespace {

std::atomic<bool> g_requested{false};
std::atomic<bool> g_by_user{false};
int g_wake_pipe[2] = {-1, -1};

// Async-signal-safe: called from the signal handler too.
void RaiseRequest() {
  g_requested.store(true);
  if (g_wake_pipe[1] >= 0) {
    char byte = 1;
    ssize_t ignored = write(g_wake_pipe[1], &byte, 1);
    (void)ignored;
  }
}

void OnSignal(int) {
  const int saved_errno = errno;  // the interrupted code may be about to look at it
  RaiseRequest();
  errno = saved_errno;
}

}  // namespace

void RequestTermination() { RaiseRequest(); }

void RequestEndByUser() {
  g_by_user.store(true);
  RaiseRequest();
}

bool EndIsTheUsers() { return g_by_user.load(); }

int InstallTerminationHandlers() {
  if (g_wake_pipe[0] < 0 && pipe2(g_wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_wake_pipe[0] = g_wake_pipe[1] = -1;
  }
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // Waiting system calls go on after the handler; the loops wake up through the pipe.
  action.sa_flags = SA_RESTART;
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal_number, &action, nullptr);
  return g_wake_pipe[0];
}

int TerminationFd() { return g_wake_pipe[0]; }

bool TerminationRequested() { return g_requested.load(); }

void SetTerminationRequested(bool requested) {
  g_requested.store(requested);
  if (!requested) g_by_user.store(false);
  if (requested || g_wake_pipe[0] < 0) return;
  // A request taken back leaves nothing in the pipe that would wake anyone.
  char buffer[64];
  while (read(g_wake_pipe[0], buffer, sizeof buffer) > 0) {
  }
}

}  // namespace vorlax
