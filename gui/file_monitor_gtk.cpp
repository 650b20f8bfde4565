// SPDX-License-Identifier: GPL-2.0-or-later
// File watches over GFileMonitor, each with its settle timer, in the default main context
// that the event loop and the tool runs' pumps iterate.
#include <gio/gio.h>

#include <algorithm>
#include <map>
#include <memory>

#include "base/text.h"
#include "gui/file_monitor.h"

namespace vorlax::gui {
namespace {

struct Watch {
  std::string path;
  GFileMonitor* monitor = nullptr;
  gulong handler = 0;
  guint settle_timer = 0;

  Watch() = default;
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;
  ~Watch() {
    if (settle_timer != 0) g_source_remove(settle_timer);
    if (monitor) {
      g_signal_handler_disconnect(monitor, handler);
      g_file_monitor_cancel(monitor);
      g_object_unref(monitor);
    }
  }
};

std::map<std::string, std::unique_ptr<Watch>>& Watches() {
  static std::map<std::string, std::unique_ptr<Watch>> watches;
  return watches;
}

std::vector<std::string>& Settled() {
  static std::vector<std::string> settled;
  return settled;
}

gboolean OnSettled(gpointer data) {
  Watch* watch = static_cast<Watch*>(data);
  watch->settle_timer = 0;
  std::vector<std::string>& settled = Settled();
  if (std::find(settled.begin(), settled.end(), watch->path) == settled.end())
    settled.push_back(watch->path);
  return G_SOURCE_REMOVE;
}

void OnChanged(GFileMonitor*, GFile*, GFile*, GFileMonitorEvent event, gpointer data) {
  if (event == G_FILE_MONITOR_EVENT_PRE_UNMOUNT || event == G_FILE_MONITOR_EVENT_UNMOUNTED) return;
  Watch* watch = static_cast<Watch*>(data);
  // Every event starts the half second again: editors and assemblers write in several steps.
  if (watch->settle_timer != 0) g_source_remove(watch->settle_timer);
  watch->settle_timer = g_timeout_add(kSettleMilliseconds, OnSettled, watch);
}

std::unique_ptr<Watch> StartWatch(const std::string& path) {
  auto watch = std::make_unique<Watch>();
  watch->path = path;
  g_autoptr(GFile) file = g_file_new_for_path(path.c_str());
  // Without a monitor (a folder that cannot be watched) the file is not watched: no changes.
  watch->monitor = g_file_monitor_file(file, G_FILE_MONITOR_NONE, nullptr, nullptr);
  if (watch->monitor)
    watch->handler =
        g_signal_connect(watch->monitor, "changed", G_CALLBACK(OnChanged), watch.get());
  return watch;
}

}  // namespace

void WatchFiles(const std::set<std::string>& paths) {
  auto& watches = Watches();
  for (auto it = watches.begin(); it != watches.end();) {
    if (paths.count(it->first) == 0)
      it = watches.erase(it);
    else
      ++it;
  }
  for (const std::string& path : paths)
    if (watches.count(path) == 0) watches.emplace(path, StartWatch(path));
}

std::vector<std::string> TakeSettledChanges() {
  std::vector<std::string> settled;
  settled.swap(Settled());
  return settled;
}

void StopWatchingFiles() {
  Watches().clear();
  Settled().clear();
}

}  // namespace vorlax::gui
