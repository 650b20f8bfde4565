// SPDX-License-Identifier: GPL-2.0-or-later
// The process facility's SIGCHLD handler. A child that stops or ends wakes the reading loop
// through a pipe, so that the one thread notices a stop without looking at intervals; and a
// child whose handle was dropped before it ended is collected by the handler once it ends, so
// that none is left as a zombie.
#pragma once
#include <sys/types.h>

namespace vorlax {

// Installs the handler and makes its pipe, once; later calls only report. Returns 0, or the
// errno of a pipe that could not be made (then nothing was installed).
int WatchChildSignals();

// Readable once a SIGCHLD has come since the last DrainChildSignals; -1 before
// WatchChildSignals.
int ChildSignalFd();
// Empties the pipe: what happened to the children so far has been looked at.
void DrainChildSignals();

// Hands over an uncollected child of ours whose handle is going away: it is collected as soon
// as it ends (at once when it has ended already). Its process id stays ours until then.
void CollectWhenEnded(pid_t pid);

}  // namespace vorlax
