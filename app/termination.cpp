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
std::atomic<int> g_running_child{0};
int g_wake_pipe[2] = {-1, -1};
constexpr unsigned kKillGraceSeconds = 2;

void OnAlarm(int) {
  int pid = g_running_child.load();
  if (pid > 0) kill(-pid, SIGKILL);  // the tool's whole process group
}

void OnSignal(int) {
  g_requested.store(true);
  int pid = g_running_child.load();
  if (pid > 0) {
    kill(-pid, SIGTERM);  // the tool's whole process group
    alarm(kKillGraceSeconds);
  }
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
  struct sigaction alarm_action = {};
  alarm_action.sa_handler = OnAlarm;
  sigemptyset(&alarm_action.sa_mask);
  sigaction(SIGALRM, &alarm_action, nullptr);
  return g_wake_pipe[0];
}

RunningChildScope::RunningChildScope(int pid) {
  g_running_child.store(pid);
  // A signal that came before the child existed still ends it.
  if (g_requested.load() && pid > 0) {
    kill(-pid, SIGTERM);
    alarm(kKillGraceSeconds);
  }
}

RunningChildScope::~RunningChildScope() {
  g_running_child.store(0);
  alarm(0);
}

bool TerminationRequested() { return g_requested.load(); }

void SetTerminationRequested(bool requested) { g_requested.store(requested); }

}  // namespace vorlax
