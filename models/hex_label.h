// SPDX-License-Identifier: GPL-2.0-or-later
// The label of a HEX tab: the file part of a path.
#pragma once
#include <string>

namespace vorlax {

// The text after the last "/", whole (the whole path without one); double quotes are kept.
std::string HexTabLabel(const std::string& path);

}  // namespace vorlax
