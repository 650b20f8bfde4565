// SPDX-License-Identifier: GPL-2.0-or-later
// The peak resident memory of the running process, for tests and benchmarks that bound it.
#pragma once
#include <sys/resource.h>

#include <fstream>
#include <string>

namespace test_support {

// Peak resident set of this process in kB (VmHWM), falling back to ru_maxrss.
inline long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Lets the peak start again from the memory in use now, so that what comes next is measured
// apart from what came before.
inline void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace test_support
