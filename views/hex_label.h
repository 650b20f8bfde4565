// The label of a HEX tab: the file part of a path.
#pragma once
#include <string>

namespace vorlax {

// The text after the last "/" (the whole path without one). A double quote at the very start is
// skipped, and the label ends before the first double quote after that.
std::string HexTabLabel(const std::string& path);

}  // namespace vorlax
