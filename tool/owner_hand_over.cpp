// SPDX-License-Identifier: GPL-2.0-or-later
// The owner hand-over's command line and the rules for an owner's name.
#include "tool/owner_hand_over.h"

#include <limits.h>
#include <unistd.h>

#include <glib.h>

namespace vorlax {

CommandLine ChownCommand(const std::string& owner, const std::string& path) {
  // -h: a link swapped in for the file after our check changes owner itself, not what it
  // leads to.
  CommandLine line("-h ");
  line.AddWhole(owner + ":" + owner).Add(" ").AddQuoted(path);
  return line;
}

size_t OwnerNameLimit() {
  // The system's limit counts the terminating zero byte.
  long limit = sysconf(_SC_LOGIN_NAME_MAX);
  if (limit <= 1) limit = LOGIN_NAME_MAX;
  return static_cast<size_t>(limit - 1);
}

bool IsPlausibleOwner(const std::string& owner, std::string& why) {
  return IsPlausibleOwner(owner, why, OwnerNameLimit());
}

bool IsPlausibleOwner(const std::string& owner, std::string& why, size_t max_length) {
  if (owner.size() > max_length) {
    why = "the owner name is longer than " + std::to_string(max_length) + " characters";
    return false;
  }
  if (!owner.empty() && owner[0] == '-') {
    why = "the owner name begins with \"-\"";
    return false;
  }
  // Character by character where the name is UTF-8 (a byte that is none stands for itself):
  // U+00A0 is the no-break space, U+0080..U+009F the C1 controls.
  const char* p = owner.data();
  const char* end = p + owner.size();
  while (p < end) {
    gunichar c = g_utf8_get_char_validated(p, end - p);
    const bool character = c < 0x110000;
    if (!character) c = static_cast<unsigned char>(*p);
    p = character ? g_utf8_next_char(p) : p + 1;
    if (!character && c >= 0x80) continue;
    if (c == ' ' || c == '\t' || c == 0xA0) {
      why = "the owner name holds a blank";
      return false;
    }
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      why = "the owner name holds a control character";
      return false;
    }
  }
  return true;
}

}  // namespace vorlax
