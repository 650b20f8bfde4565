// SPDX-License-Identifier: GPL-2.0-or-later
// Records the detached starts (chown, xterm) made while it lives: a test knows at once whether a
// start was asked for, instead of waiting to see that nothing happened.
#pragma once
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tool/process.h"

namespace test_support {

class DetachedStartRecorder {
 public:
  DetachedStartRecorder()
      : previous_(vorlax::ObserveDetachedStarts(
            [this](const vorlax::DetachedStart& start) { starts_.push_back(start); })) {}
  ~DetachedStartRecorder() { vorlax::ObserveDetachedStarts(std::move(previous_)); }
  DetachedStartRecorder(const DetachedStartRecorder&) = delete;
  DetachedStartRecorder& operator=(const DetachedStartRecorder&) = delete;

  const std::vector<vorlax::DetachedStart>& starts() const { return starts_; }
  // How many starts of `program` were asked for.
  size_t Count(const std::string& program) const {
    return static_cast<size_t>(
        std::count_if(starts_.begin(), starts_.end(),
                      [&](const vorlax::DetachedStart& s) { return s.program == program; }));
  }
  void Clear() { starts_.clear(); }

 private:
  std::vector<vorlax::DetachedStart> starts_;
  vorlax::DetachedStartObserver previous_;
};

}  // namespace test_support
