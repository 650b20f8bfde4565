// SPDX-License-Identifier: GPL-2.0-or-later
// Watching files on disk (GIO's file monitors, in the main loop): a change that is followed by
// half a second without one is settled, and kept until the event loop takes it, also when it
// settles during a tool run or while a dialog is open.
#pragma once
#include <set>
#include <string>
#include <vector>

namespace vorlax::gui {

// How long a file must stay unchanged before its change counts.
inline constexpr unsigned kSettleMilliseconds = 500;

// Watches exactly these files (program text paths), by name: a file replaced by a rename is
// followed; one that is gone is watched for its return. Files no longer named are let go, with
// their unsettled changes.
void WatchFiles(const std::set<std::string>& paths);
// The settled changes since the last call, each file once, in the order they settled.
std::vector<std::string> TakeSettledChanges();
// Stops every watch (process state for the tests and the end).
void StopWatchingFiles();

}  // namespace vorlax::gui
