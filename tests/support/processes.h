// SPDX-License-Identifier: GPL-2.0-or-later
// Looks at processes and descriptors through /proc, for the tests of child processes: zombies
// left behind, descriptors kept open, whether a process still exists, and waiting for an event
// with a generous limit.
#pragma once
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <exception>
#include <string>
#include <thread>

#include "files.h"

namespace test_support {

// A file of /proc; "" when the process went away meanwhile (a read of its files then fails,
// which the stream library reports with an exception).
inline std::string ReadProcFile(const std::string& path) {
  try {
    return ReadFile(path);
  } catch (const std::exception&) {
    return "";
  }
}

// The state letter of process `pid` ('R', 'S', 'T', 'Z', ...), or 0 when it does not exist.
inline char ProcessState(int pid) {
  const std::string stat = ReadProcFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t paren = stat.rfind(')');
  if (paren == std::string::npos || paren + 2 >= stat.size()) return 0;
  return stat[paren + 2];
}

// Children of this process that have ended but were not collected.
inline int CountZombieChildren() {
  int zombies = 0;
  DIR* proc = opendir("/proc");
  if (!proc) return -1;
  while (dirent* entry = readdir(proc)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    const std::string stat = ReadProcFile(std::string("/proc/") + entry->d_name + "/stat");
    const size_t paren = stat.rfind(')');
    if (paren == std::string::npos) continue;
    char state = 0;
    int parent = 0;
    if (sscanf(stat.c_str() + paren + 1, " %c %d", &state, &parent) == 2 && state == 'Z' &&
        parent == getpid()) {
      ++zombies;
    }
  }
  closedir(proc);
  return zombies;
}

inline int CountOpenDescriptors() {
  int count = 0;
  DIR* fds = opendir("/proc/self/fd");
  if (!fds) return -1;
  while (dirent* entry = readdir(fds)) {
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(fds);
  return count;
}

// The number in a file a script wrote (its "$$", say), 0 while the file is missing or empty.
inline int NumberInFile(const std::string& path) { return atoi(ReadFile(path).c_str()); }

// Polls until `done` holds; false only when it never did within a generous while (a hang).
template <typename Condition>
bool Eventually(Condition done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace test_support
