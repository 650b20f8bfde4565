// SPDX-License-Identifier: GPL-2.0-or-later
// File names in several scripts, and one whose bytes are no UTF-8, for the tests of every way a
// name comes in: each must reach the tool, the settings and the screen as it is.
#pragma once
#include <string>
#include <vector>

namespace test_support {

struct NamedFile {
  const char* what;
  std::string name;  // a path below some folder, starting with "/"
};

inline const std::vector<NamedFile>& NamesInScripts() {
  static const std::vector<NamedFile> names = {
      {"Polish", "/dir \xC3\xA4/\xC5\x81\xC3\xB3\x64\xC5\xBA x.hex"},
      {"Greek", "/\xCE\xB1\xCF\x81\xCF\x87\xCE\xB5\xCE\xAF\xCE\xBF.hex"},
      {"Cyrillic", "/\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82\xD1\x8B/a.hex"},
      {"Japanese", "/\xE6\x97\xA5\xE6\x9C\xAC/a.hex"},
      {"an emoji", "/\xF0\x9F\x98\x80.hex"},
      {"bytes that are no UTF-8", "/caf\xE9.hex"},
  };
  return names;
}

}  // namespace test_support
