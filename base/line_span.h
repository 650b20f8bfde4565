// SPDX-License-Identifier: GPL-2.0-or-later
// A run of lines of a read-only view, as the window marks them.
#pragma once
#include <cstddef>

namespace vorlax {

// Lines `first` to `last` of a view, 0-based, both included.
struct LineSpan {
  size_t first = 0;
  size_t last = 0;
  bool operator==(const LineSpan& other) const {
    return first == other.first && last == other.last;
  }
};

}  // namespace vorlax
