// SPDX-License-Identifier: GPL-2.0-or-later
// The recorder of detached starts, and the wrapper that the linker puts in front of
// StartDetached: it starts the program as the program would, then tells the recorder.
#include "detached_starts.h"

#include <utility>

#include "tool/command_line.h"
#include "tool/process.h"

namespace test_support {
namespace {

DetachedStartRecorder*& CurrentRecorder() {
  static DetachedStartRecorder* recorder = nullptr;
  return recorder;
}

}  // namespace

DetachedStartRecorder::DetachedStartRecorder() : previous_(CurrentRecorder()) {
  CurrentRecorder() = this;
}

DetachedStartRecorder::~DetachedStartRecorder() { CurrentRecorder() = previous_; }

}  // namespace test_support

// START_DETACHED_SYMBOL is the linker's name of vorlax::StartDetached (tests/CMakeLists.txt).
#define VORLAX_PASTE(a, b) a##b
#define VORLAX_WRAPPED(prefix, symbol) VORLAX_PASTE(prefix, symbol)

extern "C" bool VORLAX_WRAPPED(__real_, START_DETACHED_SYMBOL)(const std::string& program,
                                                               const vorlax::CommandLine& params,
                                                               const std::string& directory,
                                                               vorlax::StartFailure* failure);

extern "C" bool VORLAX_WRAPPED(__wrap_, START_DETACHED_SYMBOL)(const std::string& program,
                                                               const vorlax::CommandLine& params,
                                                               const std::string& directory,
                                                               vorlax::StartFailure* failure) {
  const bool started =
      VORLAX_WRAPPED(__real_, START_DETACHED_SYMBOL)(program, params, directory, failure);
  if (test_support::DetachedStartRecorder* recorder = test_support::CurrentRecorder())
    recorder->Record({program, params.Arguments(), directory, started});
  return started;
}
