// SPDX-License-Identifier: GPL-2.0-or-later
// Which handler owns the events of which widget, and which events reach a handler at all.
#pragma once
#include <map>

#include "base/app_state.h"
#include "base/window.h"
#include "control/app_event.h"

namespace vorlax {

// A handler gets the window and the application state it reads and changes.
using Handler = void (*)(Window&, AppState&, const AppEvent&);

// The handler of each widget's events, by widget number.
const std::map<int, Handler>& HandlerTable();

// Hands one event to the handler that owns it: widget events by HandlerTable(), a drop to the
// file loading, the Escape shortcut (number 0) to closing the current HEX tab. Events of a
// widget without a row and any other kind are ignored. Returns false for a close request,
// which reaches no handler.
bool Dispatch(Window& window, AppState& state, const AppEvent& event);

}  // namespace vorlax
