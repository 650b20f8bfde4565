// SPDX-License-Identifier: GPL-2.0-or-later
// The program's run: from the command line through start-up and the event loop to the exit.
#pragma once
#include "base/app_state.h"
#include "base/window.h"

namespace vorlax::gui {

// Runs the whole program, which owns the one application state and hands it to start-up, the
// handlers and the saves; returns the exit status.
int RunApplication(int argc, char** argv);

// The event loop: until a close request is taken (or termination is requested).
void EventLoop(AppState& state);
// Takes the file changes that settled (as many rounds as come while they are taken), then
// watches the files followed now. The event loop calls it before it waits.
void FollowFileChanges(Window& window, AppState& state);

}  // namespace vorlax::gui
