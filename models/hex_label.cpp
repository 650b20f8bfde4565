// SPDX-License-Identifier: GPL-2.0-or-later
// File part of a path, as HEX tabs are labelled.
#include "models/hex_label.h"

namespace vorlax {

std::string HexTabLabel(const std::string& path) {
  // Paths arrive unquoted, so a double quote is part of the file name and stays in the label.
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace vorlax
