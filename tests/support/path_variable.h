// SPDX-License-Identifier: GPL-2.0-or-later
// PATH set for a test and put back afterwards, for tests of what is found along it.
#pragma once
#include <stdlib.h>

#include <string>

namespace test_support {

// Sets PATH for the test and puts the old value back afterwards.
class PathGuard {
 public:
  explicit PathGuard(const std::string& path) {
    const char* old = std::getenv("PATH");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("PATH", path.c_str(), 1);
  }
  ~PathGuard() {
    if (had_)
      setenv("PATH", old_.c_str(), 1);
    else
      unsetenv("PATH");
  }
  std::string old() const { return old_; }

 private:
  bool had_ = false;
  std::string old_;
};

}  // namespace test_support
