// SPDX-License-Identifier: GPL-2.0-or-later
// An event of the window as the handlers get it: which widget, shortcut or drop, and what
// happened. The toolkit layer makes them from its signals.
#pragma once
#include <string>
#include <vector>

namespace vorlax {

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
  // The console's menu items (widget kConsoleImage).
  kEventCopyAll = 1024,
  kEventSaveAs = 1280,
};

struct AppEvent {
  int kind = kEventNone;
  int object = 0;  // widget number or shortcut number
  int type = kEventPlain;
  std::vector<std::string> uris;  // drop events: the dropped URIs, in order
};

}  // namespace vorlax
