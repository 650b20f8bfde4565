// Signal handlers that turn SIGTERM, SIGINT and SIGHUP into a request for the orderly end.
#include "app/termination.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <initializer_list>

namespace vorlax {
namespace {

std::atomic<bool> g_requested{false};
int g_wake_pipe[2] = {-1, -1};

void OnSignal(int) {
  g_requested.store(true);
  if (g_wake_pipe[1] >= 0) {
    char byte = 1;
    ssize_t ignored = write(g_wake_pipe[1], &byte, 1);
    (void)ignored;
  }
}

}  // namespace

int InstallTerminationHandlers() {
  if (g_wake_pipe[0] < 0 && pipe2(g_wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_wake_pipe[0] = g_wake_pipe[1] = -1;
  }
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal_number, &action, nullptr);
  return g_wake_pipe[0];
}

bool TerminationRequested() { return g_requested.load(); }

void SetTerminationRequested(bool requested) { g_requested.store(requested); }

}  // namespace vorlax
