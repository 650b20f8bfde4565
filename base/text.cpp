// SPDX-License-Identifier: GPL-2.0-or-later
// Charset conversion through GLib: UTF-8 inside; ISO-8859-15, tool output and the file name
// encoding outside.
// ISO-8859-15 by our own table, not g_convert: decoding must never fail and goes byte by byte.
#include "base/text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <glib.h>

#include <string_view>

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

void AppendLatin9Byte(unsigned char byte, std::string& out) {
  char buffer[6];
  out.append(buffer, static_cast<size_t>(g_unichar_to_utf8(Latin9Character(byte), buffer)));
}

constexpr gunichar kCut = static_cast<gunichar>(-2);
constexpr gunichar kMalformed = static_cast<gunichar>(-1);

// Appends UTF-8 to `out`, every byte that starts no valid sequence taken as ISO-8859-15. With
// `hold_tail`, a sequence cut off at the end is left. Returns the number of bytes used.
size_t AppendRepaired(std::string_view utf8, std::string& out, bool hold_tail) {
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  while (p < end) {
    if (static_cast<unsigned char>(*p) < 0x80) {
      out += *p++;
      continue;
    }
    const gunichar c = g_utf8_get_char_validated(p, end - p);
    if (c == kCut && hold_tail) break;
    if (c == kCut || c == kMalformed) {
      AppendLatin9Byte(static_cast<unsigned char>(*p++), out);
      continue;
    }
    const char* next = g_utf8_next_char(p);
    out.append(p, next);
    p = next;
  }
  return static_cast<size_t>(p - utf8.data());
}

}  // namespace

bool IsAscii(std::string_view bytes) {
  // Eight bytes at a time: every chunk of tool output is looked at.
  size_t i = 0;
  for (uint64_t word = 0; i + sizeof word <= bytes.size(); i += sizeof word) {
    std::memcpy(&word, bytes.data() + i, sizeof word);
    if (word & UINT64_C(0x8080808080808080)) return false;
  }
  for (; i < bytes.size(); ++i)
    if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
  return true;
}

std::string Latin9ToUtf8(std::string_view latin9) {
  // ASCII is the same in both: most texts (device names, families) are copied as they are.
  size_t ascii = 0;
  while (ascii < latin9.size() && static_cast<unsigned char>(latin9[ascii]) < 0x80) ++ascii;
  if (ascii == latin9.size()) return std::string(latin9);
  std::string out;
  out.reserve(latin9.size() + latin9.size() / 8);
  out.append(latin9.substr(0, ascii));
  for (char byte : latin9.substr(ascii)) {
    const auto b = static_cast<unsigned char>(byte);
    if (b < 0x80)
      out += byte;
    else
      AppendLatin9Byte(b, out);
  }
  return out;
}

bool Utf8ToLatin9(std::string_view utf8, std::string& out) {
  out.clear();
  out.reserve(utf8.size());
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  while (p < end) {
    if (static_cast<unsigned char>(*p) < 0x80) {
      out += *p++;
      continue;
    }
    const gunichar c = g_utf8_get_char_validated(p, end - p);
    const int byte = c == kCut || c == kMalformed ? -1 : Latin9Byte(c);
    if (byte < 0) {
      out.clear();
      return false;
    }
    out += static_cast<char>(byte);
    p = g_utf8_next_char(p);
  }
  return true;
}

bool IsUtf8(std::string_view bytes) {
  // The ASCII start quickly (a database of a megabyte is read at start).
  size_t i = 0;
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) {
    const size_t run = std::min<size_t>(bytes.size() - i, 4096);
    if (!IsAscii(bytes.substr(i, run))) break;
    i += run;
  }
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  if (i == bytes.size()) return true;
  // U+0000 is UTF-8 too, which g_utf8_validate refuses: the runs between zero bytes are checked.
  for (size_t start = i; start <= bytes.size();) {
    size_t zero = bytes.find('\0', start);
    if (zero == std::string_view::npos) zero = bytes.size();
    if (!g_utf8_validate(bytes.data() + start, static_cast<gssize>(zero - start), nullptr))
      return false;
    start = zero + 1;
  }
  return true;
}

bool IsUtf8WithNonAscii(std::string_view bytes) { return !IsAscii(bytes) && IsUtf8(bytes); }

std::string OutsideTextToUtf8(std::string_view text) {
  return IsUtf8(text) ? std::string(text) : Latin9ToUtf8(text);
}

std::string_view ToolTextDecoder::Take(std::string_view chunk) {
  // Most output is ASCII: handed over as it is.
  if (line_ == Line::kAscii && pending_.empty() && IsAscii(chunk)) return chunk;
  out_.clear();
  while (!chunk.empty()) {
    const size_t feed = chunk.find('\n');
    const bool line_ends = feed != std::string_view::npos;
    pending_.append(chunk.substr(0, line_ends ? feed : chunk.size()));
    Convert(line_ends);
    if (!line_ends) break;
    out_ += '\n';
    line_ = Line::kAscii;
    chunk.remove_prefix(feed + 1);
  }
  return out_;
}

std::string_view ToolTextDecoder::Finish() {
  out_.clear();
  Convert(true);
  line_ = Line::kAscii;
  return out_;
}

void ToolTextDecoder::Convert(bool line_complete) {
  if (line_ == Line::kAscii) {
    size_t first = 0;
    while (first < pending_.size() && static_cast<unsigned char>(pending_[first]) < 0x80) ++first;
    out_.append(pending_, 0, first);
    pending_.erase(0, first);
    if (pending_.empty()) return;
    // The line is judged on what has come of it: UTF-8 when every non-ASCII sequence so far is
    // valid and at least one is whole.
    bool whole_character = false;
    bool invalid = false;
    const char* p = pending_.data();
    const char* end = p + pending_.size();
    while (p < end && !invalid) {
      if (static_cast<unsigned char>(*p) < 0x80) {
        ++p;
        continue;
      }
      const gunichar c = g_utf8_get_char_validated(p, end - p);
      if (c == kCut && !line_complete) break;  // the rest comes later
      if (c == kMalformed || c == kCut) {
        invalid = true;
      } else {
        whole_character = true;
        p = g_utf8_next_char(p);
      }
    }
    if (invalid)
      line_ = Line::kLatin9;
    else if (whole_character)
      line_ = Line::kUtf8;
    else
      return;  // only the start of a sequence so far
  }
  if (line_ == Line::kLatin9) {
    out_ += Latin9ToUtf8(pending_);
    pending_.clear();
    return;
  }
  pending_.erase(0, AppendRepaired(pending_, out_, !line_complete));
}

std::string DisplayForm(std::string_view bytes) {
  if (IsUtf8(bytes)) return std::string(bytes);
  const std::string name(bytes);
  g_autofree gchar* shown = g_filename_display_name(name.c_str());
  return shown;
}

std::string FileNameFromUtf8(const std::string& utf8) {
  gsize written = 0;
  g_autofree gchar* name = g_filename_from_utf8(utf8.c_str(), static_cast<gssize>(utf8.size()),
                                                nullptr, &written, nullptr);
  if (!name) return utf8;
  return std::string(name, written);
}

std::string ShownOrGiven(const std::string& shown, const std::string& given) {
  if (shown == DisplayForm(given)) return given;
  return FileNameFromUtf8(shown);
}

}  // namespace vorlax
