// Charset conversion through GLib: ISO-8859-15 inside, UTF-8 and the file name encoding outside.
#include "app/text.h"

#include <cstdint>
#include <cstring>

#include <glib.h>

#include <string_view>

#include "app/glib_memory.h"

namespace vorlax {
namespace {

// The eight places where ISO-8859-15 differs from ISO-8859-1; every other byte is the Unicode
// character of the same number.
struct Latin9Difference {
  unsigned char byte;
  gunichar character;
};
const Latin9Difference kLatin9Differences[] = {
    {0xA4, 0x20AC}, {0xA6, 0x0160}, {0xA8, 0x0161}, {0xB4, 0x017D},
    {0xB8, 0x017E}, {0xBC, 0x0152}, {0xBD, 0x0153}, {0xBE, 0x0178},
};

gunichar Latin9Character(unsigned char byte) {
  for (const Latin9Difference& d : kLatin9Differences)
    if (d.byte == byte) return d.character;
  return byte;
}

// The ISO-8859-15 byte of a character, or -1 when the set has none for it.
int Latin9Byte(gunichar c) {
  for (const Latin9Difference& d : kLatin9Differences) {
    if (d.character == c) return d.byte;
    if (d.byte == c) return -1;  // a Latin-1 character that ISO-8859-15 replaced
  }
  return c <= 0xFF ? static_cast<int>(c) : -1;
}

// Converts UTF-8 to ISO-8859-15; characters outside the set and malformed bytes become "?"
// unless `strict`, where they make the conversion fail.
bool Utf8ToLatin9(std::string_view utf8, std::string& out, bool strict) {
  out.clear();
  out.reserve(utf8.size());
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  while (p < end) {
    if (static_cast<unsigned char>(*p) < 0x80) {
      out += *p++;
      continue;
    }
    gunichar c = g_utf8_get_char_validated(p, end - p);
    int byte = -1;
    const char* next = p + 1;
    if (c != static_cast<gunichar>(-1) && c != static_cast<gunichar>(-2)) {
      byte = Latin9Byte(c);
      next = g_utf8_next_char(p);
    }
    if (byte < 0 && strict) {
      out.clear();
      return false;
    }
    out += byte < 0 ? '?' : static_cast<char>(byte);
    p = next;
  }
  return true;
}

}  // namespace

std::string Latin9ToUtf8(std::string_view latin9) {
  // ASCII is the same in both: most texts (device names, families) are copied as they are.
  size_t ascii = 0;
  while (ascii < latin9.size() && static_cast<unsigned char>(latin9[ascii]) < 0x80) ++ascii;
  if (ascii == latin9.size()) return std::string(latin9);
  std::string out;
  out.reserve(latin9.size() + latin9.size() / 8);
  for (char byte : latin9) {
    auto b = static_cast<unsigned char>(byte);
    if (b < 0x80) {
      out += byte;
      continue;
    }
    char buffer[6];
    out.append(buffer, static_cast<size_t>(g_unichar_to_utf8(Latin9Character(b), buffer)));
  }
  return out;
}

std::string Utf8ToLatin9Lossy(std::string_view utf8) {
  std::string out;
  Utf8ToLatin9(utf8, out, false);
  return out;
}

bool IsUtf8WithNonAscii(std::string_view bytes) {
  // Eight bytes at a time while they are all ASCII (a database of a megabyte is read at start).
  size_t i = 0;
  for (uint64_t word = 0; i + sizeof word <= bytes.size(); i += sizeof word) {
    std::memcpy(&word, bytes.data() + i, sizeof word);
    if (word & UINT64_C(0x8080808080808080)) break;
  }
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  return i < bytes.size() &&
         g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr);
}

std::string ToUtf8(const std::string& latin9) { return Latin9ToUtf8(latin9); }

bool FromUtf8(const std::string& utf8, std::string& out) { return Utf8ToLatin9(utf8, out, true); }

std::string FromUtf8Lossy(const std::string& utf8) { return Utf8ToLatin9Lossy(utf8); }

std::string ToSystem(const std::string& latin9) {
  std::string utf8 = ToUtf8(latin9);
  gsize written = 0;
  GCharPtr name(g_filename_from_utf8(utf8.c_str(), static_cast<gssize>(utf8.size()), nullptr,
                                     &written, nullptr));
  if (!name) return latin9;
  return std::string(name.get(), written);
}

bool FromSystem(const std::string& system_name, std::string& out) {
  gsize written = 0;
  GCharPtr utf8(g_filename_to_utf8(system_name.c_str(), static_cast<gssize>(system_name.size()),
                                   nullptr, &written, nullptr));
  if (!utf8) {
    out.clear();
    return false;
  }
  return FromUtf8(std::string(utf8.get(), written), out);
}

}  // namespace vorlax
