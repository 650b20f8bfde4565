// SPDX-License-Identifier: GPL-2.0-or-later
// Orderly end on SIGTERM, SIGINT and SIGHUP: the signal only raises a flag and wakes whoever
// waits through a pipe; the main loop, an open dialog and every tool run's reading loop look at
// the flag (a running tool's group is ended by its reading loop, not by the handler).
#pragma once

namespace vorlax {

// Installs the handlers. Returns the read end of the wake-up pipe (or -1).
int InstallTerminationHandlers();
// The read end of the wake-up pipe (readable once a termination signal came), or -1.
int TerminationFd();
bool TerminationRequested();
// Raises the request as a termination signal does (the flag, and a wake-up of whoever waits).
void RequestTermination();
// For tests.
void SetTerminationRequested(bool requested);

}  // namespace vorlax
