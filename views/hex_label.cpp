// File part of a path, as HEX tabs are labelled.
#include "views/hex_label.h"

namespace vorlax {

std::string HexTabLabel(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string part = slash == std::string::npos ? path : path.substr(slash + 1);
  if (slash == std::string::npos && !part.empty() && part[0] == '"') part.erase(0, 1);
  size_t quote = part.find('"');
  if (quote != std::string::npos) part.erase(quote);
  return part;
}

}  // namespace vorlax
