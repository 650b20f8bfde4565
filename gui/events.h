// The event queue between the toolkit's signal callbacks and the program's handlers, and the
// two ways of pumping it: waiting (the main loop) and polling (long operations).
#pragma once
#include <string>
#include <vector>

namespace vorlax::gui {

enum EventKind : int {
  kEventNothingPending = 0,  // PollEvent only: queue empty and the toolkit has nothing to do
  kEventNone = -1,           // toolkit work was done but queued no event
  kEventShortcut = 1,
  kEventClose = 2,
  kEventWidget = 3,
  kEventDrop = 4,  // files dropped onto the window; `uris` holds them
};

enum EventType : int {
  kEventPlain = 0,
  kEventFocusGained = 256,
  kEventFocusLost = 512,
  kEventChange = 768,
};

struct AppEvent {
  int kind = kEventNone;
  int object = 0;  // widget number or shortcut number
  int window = 0;  // always 0, the only window
  int type = kEventPlain;
  std::vector<std::string> uris;  // drop events: the dropped URIs, in order
};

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

// Empties the queue without processing toolkit work (tests only).
void ClearEventQueue();

}  // namespace vorlax::gui
