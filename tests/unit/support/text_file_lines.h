// SPDX-License-Identifier: GPL-2.0-or-later
// A text file's lines as a read-only view shows them, all at once: what the tests compare the
// views' piecewise fill (FileViewText) and the line rules with.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "models/line_reader.h"

namespace vorlax::testing {

// Reads the file at `path` as ReadTextFile does and splits it into lines (SplitTextLines, then
// CutLongLines); a file beyond `limit` bytes gives its
// whole lines within them and then TruncationNotice(limit). `lines` is cleared first and stays
// empty unless kRead; `error` is the system's text for the failure when kUnreadable.
ReadResult ReadTextFileLines(const std::string& path, size_t limit, std::vector<std::string>& lines,
                             std::string& error);

}  // namespace vorlax::testing
