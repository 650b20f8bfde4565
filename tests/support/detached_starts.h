// SPDX-License-Identifier: GPL-2.0-or-later
// Records the detached starts (chown, xterm) made while it lives: a test knows at once whether a
// start was asked for, instead of waiting to see that nothing happened. The test program is
// linked with every call of StartDetached going through the recorder first (the linker's
// --wrap, see tests/CMakeLists.txt), so the program itself carries no hook for it.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

namespace test_support {

// A detached start as it was asked for.
struct DetachedStart {
  std::string program;
  std::vector<std::string> arguments;  // as split, without the program
  std::string directory;
  bool started = false;  // the program was found and started
};

class DetachedStartRecorder {
 public:
  DetachedStartRecorder();
  ~DetachedStartRecorder();
  DetachedStartRecorder(const DetachedStartRecorder&) = delete;
  DetachedStartRecorder& operator=(const DetachedStartRecorder&) = delete;

  const std::vector<DetachedStart>& starts() const { return starts_; }
  // How many starts of `program` were asked for.
  size_t Count(const std::string& program) const {
    return static_cast<size_t>(
        std::count_if(starts_.begin(), starts_.end(),
                      [&](const DetachedStart& s) { return s.program == program; }));
  }
  void Clear() { starts_.clear(); }
  // Called for every detached start (by the wrapper of StartDetached).
  void Record(DetachedStart start) { starts_.push_back(std::move(start)); }

 private:
  std::vector<DetachedStart> starts_;
  DetachedStartRecorder* previous_;
};

}  // namespace test_support
