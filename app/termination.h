// Orderly end on SIGTERM, SIGINT and SIGHUP: the signal only raises a flag (and wakes the main
// loop through a pipe); the loop, and a running tool's reading loop, look at the flag.
#pragma once

namespace vorlax {

// Installs the handlers. Returns the read end of the wake-up pipe (or -1).
int InstallTerminationHandlers();
bool TerminationRequested();
// For tests.
void SetTerminationRequested(bool requested);

}  // namespace vorlax
