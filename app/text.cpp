// SPDX-License-Identifier: GPL-2.0-or-later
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

// What becomes of bytes that are no UTF-8 when converting to ISO-8859-15.
enum class Malformed {
  kFail,          // the conversion fails (so does a character outside the set)
  kQuestionMark,  // "?", like a character outside the set
  kKeepByte,      // the byte itself, taken as ISO-8859-15
};

// Appends UTF-8 as ISO-8859-15 to `out`, characters outside the set as "?" (but for kFail).
// With `hold_tail`, a sequence cut off at the end is left. Returns the number of bytes used,
// or npos when the conversion failed.
size_t AppendAsLatin9(std::string_view utf8, std::string& out, Malformed malformed,
                      bool hold_tail = false) {
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  while (p < end) {
    if (static_cast<unsigned char>(*p) < 0x80) {
      out += *p++;
      continue;
    }
    gunichar c = g_utf8_get_char_validated(p, end - p);
    const bool cut = c == static_cast<gunichar>(-2);
    if (cut && hold_tail) break;
    if (cut || c == static_cast<gunichar>(-1)) {
      if (malformed == Malformed::kFail) return std::string::npos;
      out += malformed == Malformed::kKeepByte ? *p : '?';
      ++p;
      continue;
    }
    int byte = Latin9Byte(c);
    if (byte < 0 && malformed == Malformed::kFail) return std::string::npos;
    out += byte < 0 ? '?' : static_cast<char>(byte);
    p = g_utf8_next_char(p);
  }
  return static_cast<size_t>(p - utf8.data());
}

bool IsAscii(std::string_view bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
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
  out.reserve(utf8.size());
  AppendAsLatin9(utf8, out, Malformed::kQuestionMark);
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
  if (i == bytes.size()) return false;
  // U+0000 is UTF-8 too, which g_utf8_validate refuses: the runs between zero bytes are checked.
  for (size_t start = 0; start <= bytes.size();) {
    size_t zero = bytes.find('\0', start);
    if (zero == std::string_view::npos) zero = bytes.size();
    if (!g_utf8_validate(bytes.data() + start, static_cast<gssize>(zero - start), nullptr))
      return false;
    start = zero + 1;
  }
  return true;
}

std::string ToUtf8(const std::string& latin9) { return Latin9ToUtf8(latin9); }

bool FromUtf8(const std::string& utf8, std::string& out) {
  out.clear();
  if (AppendAsLatin9(utf8, out, Malformed::kFail) != std::string::npos) return true;
  out.clear();
  return false;
}

std::string FromUtf8Lossy(const std::string& utf8) { return Utf8ToLatin9Lossy(utf8); }

std::string ToSystem(const std::string& latin9) {
  std::string utf8 = ToUtf8(latin9);
  gsize written = 0;
  GCharPtr name(g_filename_from_utf8(utf8.c_str(), static_cast<gssize>(utf8.size()), nullptr,
                                     &written, nullptr));
  if (!name) return latin9;
  return std::string(name.get(), written);
}

std::string Utf8ToSystem(const std::string& utf8) {
  gsize written = 0;
  GCharPtr name(g_filename_from_utf8(utf8.c_str(), static_cast<gssize>(utf8.size()), nullptr,
                                     &written, nullptr));
  if (!name) return utf8;
  return std::string(name.get(), written);
}

HeldText HoldUtf8(std::string_view utf8) {
  HeldText held;
  held.text = Utf8ToLatin9Lossy(utf8);
  // Exact exactly when converting back gives other bytes.
  if (Latin9ToUtf8(held.text) != utf8) held.exact.assign(utf8);
  return held;
}

std::string ExactUtf8(const HeldText& held) {
  return held.Lossy() ? held.exact : Latin9ToUtf8(held.text);
}

std::string ExactSystem(const HeldText& held) {
  return held.Lossy() ? Utf8ToSystem(held.exact) : ToSystem(held.text);
}

HeldText Join(const HeldText& first, const HeldText& second) {
  HeldText joined(first.text + second.text);
  if (first.Lossy() || second.Lossy()) joined.exact = ExactUtf8(first) + ExactUtf8(second);
  return joined;
}

HeldText StillHeld(const HeldText& now, const HeldText& given) {
  if (!now.Lossy() && now.text == given.text) return given;
  return now;
}

HeldText HoldSystem(const std::string& system_bytes) {
  gsize written = 0;
  GCharPtr utf8(g_filename_to_utf8(system_bytes.c_str(), static_cast<gssize>(system_bytes.size()),
                                   nullptr, &written, nullptr));
  if (!utf8) return HoldUtf8(system_bytes);
  return HoldUtf8(std::string_view(utf8.get(), written));
}

std::string ToolLineToText(std::string_view line) {
  return IsUtf8WithNonAscii(line) ? Utf8ToLatin9Lossy(line) : std::string(line);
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
      gunichar c = g_utf8_get_char_validated(p, end - p);
      if (c == static_cast<gunichar>(-2) && !line_complete) break;  // the rest comes later
      if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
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
    out_ += pending_;
    pending_.clear();
    return;
  }
  pending_.erase(0, AppendAsLatin9(pending_, out_, Malformed::kKeepByte, !line_complete));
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
