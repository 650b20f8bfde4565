// SPDX-License-Identifier: GPL-2.0-or-later
// The FIFO of application events and the pumps over the GTK main loop.
#include <gtk/gtk.h>

#include <deque>

#include "gui/events.h"

namespace vorlax::gui {
namespace {

// Events leave in the order they were queued: both pumps hand out the head first and run a GTK
// iteration only when the queue is empty.
std::deque<AppEvent>& Queue() {
  static std::deque<AppEvent> queue;
  return queue;
}

// Callers check for an empty queue first, since front() on an empty deque is undefined.
AppEvent TakeHead() {
  AppEvent event = Queue().front();
  Queue().pop_front();
  return event;
}

}  // namespace

void QueueEvent(const AppEvent& event) { Queue().push_back(event); }

AppEvent WaitEvent() {
  if (!Queue().empty()) return TakeHead();
  gtk_main_iteration_do(TRUE);
  // One iteration may queue several events; the rest wait for later calls.
  if (!Queue().empty()) return TakeHead();
  return AppEvent{};
}

AppEvent PollEvent() {
  if (!Queue().empty()) return TakeHead();
  if (!gtk_events_pending()) {
    AppEvent nothing;
    nothing.kind = kEventNothingPending;
    return nothing;
  }
  gtk_main_iteration_do(FALSE);
  if (!Queue().empty()) return TakeHead();
  return AppEvent{};
}

int DrainEvents() {
  int close_requests = 0;
  for (;;) {
    const int kind = PollEvent().kind;
    // An iteration that queued nothing does not end the loop.
    if (kind == kEventNothingPending) return close_requests;
    if (kind == kEventClose) ++close_requests;
  }
}

int QueuedEventCount() { return static_cast<int>(Queue().size()); }

void ClearEventQueue() { Queue().clear(); }

}  // namespace vorlax::gui
