// The program: start-up, the event loop with its dispatch table, and the orderly end.
#pragma once
#include "app/events.h"

namespace vorlax {

// Runs the whole program; returns the exit status.
int RunApplication(int argc, char** argv);

// Start-up after the toolkit is initialised (steps 2 to 14); false when the window cannot be
// created.
bool StartUp();
// Hands one event to the handler that owns it. Returns false for a close request.
bool Dispatch(const AppEvent& event);
// The event loop: until a close request is taken (or termination is requested).
void EventLoop();
// The orderly end: saves the settings and the device list, then releases the window. False
// when a file could not be saved (each failure is reported on standard error).
bool ShutDown();

}  // namespace vorlax
