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
// The user asked to stop the running tool and quit: the same request, and the end counts as the
// user's close (a failure of the saves at exit is then shown in the window, not only written on
// standard error).
void RequestEndByUser();
// True once RequestEndByUser was called (and no SetTerminationRequested(false) since).
bool EndIsTheUsers();
// For tests.
void SetTerminationRequested(bool requested);

}  // namespace vorlax
