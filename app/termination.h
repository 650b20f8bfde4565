// Orderly end on SIGTERM, SIGINT and SIGHUP: the signal only raises a flag (and wakes the main
// loop through a pipe); the loop, and a running tool's reading loop, look at the flag.
#pragma once

namespace vorlax {

// Installs the handlers. Returns the read end of the wake-up pipe (or -1).
int InstallTerminationHandlers();
bool TerminationRequested();
// For tests.
void SetTerminationRequested(bool requested);

// While a tool runs, a termination signal ends it: SIGTERM at once, SIGKILL two seconds later.
// The scope names the running child for the signal handler.
class RunningChildScope {
 public:
  explicit RunningChildScope(int pid);
  ~RunningChildScope();
  RunningChildScope(const RunningChildScope&) = delete;
  RunningChildScope& operator=(const RunningChildScope&) = delete;
};

}  // namespace vorlax
