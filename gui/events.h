// SPDX-License-Identifier: GPL-2.0-or-later
// The event queue between the toolkit's signal callbacks and the program's handlers, and the
// two ways of pumping it: waiting (the main loop) and polling (long operations).
#pragma once
#include "control/app_event.h"

namespace vorlax::gui {

// Appends an event at the tail of the queue (called by the toolkit callbacks).
void QueueEvent(const AppEvent& event);

// The head of the queue, or, when it is empty, blocks until the toolkit has done one piece of
// work and returns what that queued (kind kEventNone when nothing).
AppEvent WaitEvent();

// Never blocks: the head of the queue; else one piece of pending toolkit work and what it
// queued (kEventNone when nothing); kind kEventNothingPending when there is nothing at all.
AppEvent PollEvent();

// PollEvent until nothing is pending; every event taken is lost. Returns how many of them were
// close requests.
int DrainEvents();

// Number of queued events.
int QueuedEventCount();

// Empties the queue without processing toolkit work (the release of the window's state).
void ClearEventQueue();

}  // namespace vorlax::gui
