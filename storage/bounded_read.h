// SPDX-License-Identifier: GPL-2.0-or-later
// Reading the start of an open regular file into memory, up to a bound.
#pragma once
#include <cstddef>
#include <string>

namespace vorlax {

// Reads `fd` from its start (whatever its offset) into `out`, at most `limit` bytes; `complete`
// tells whether the end of the file was reached within them. False when reading failed; errno
// then tells why. Never moves the file offset.
bool ReadUpTo(int fd, size_t limit, std::string& out, bool& complete);

}  // namespace vorlax
