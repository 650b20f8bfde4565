// Charset conversion through GLib: ISO-8859-15 inside, UTF-8 and the file name encoding outside.
#include "app/text.h"

#include <glib.h>

#include <memory>

namespace vorlax {
namespace {

struct GFreeDeleter {
  void operator()(gchar* p) const { g_free(p); }
};
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

bool Convert(const std::string& in, const char* to, const char* from, std::string& out) {
  gsize written = 0;
  GError* error = nullptr;
  GCharPtr result(g_convert(in.data(), static_cast<gssize>(in.size()), to, from, nullptr,
                            &written, &error));
  if (!result) {
    if (error) g_error_free(error);
    out.clear();
    return false;
  }
  out.assign(result.get(), written);
  return true;
}

// Most text (device names, tool output) is plain ASCII, which is the same in every one of these
// encodings; it skips the converter, which is costly to set up for every short text.
bool IsAscii(const std::string& text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

std::string ToUtf8(const std::string& latin9) {
  if (IsAscii(latin9)) return latin9;
  std::string out;
  if (Convert(latin9, "UTF-8", "ISO-8859-15", out)) return out;
  // Should not happen: every ISO-8859-15 byte maps. Keep ASCII, replace the rest.
  out.clear();
  for (unsigned char c : latin9) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

bool FromUtf8(const std::string& utf8, std::string& out) {
  if (IsAscii(utf8)) {
    out = utf8;
    return true;
  }
  if (!g_utf8_validate(utf8.data(), static_cast<gssize>(utf8.size()), nullptr)) {
    out.clear();
    return false;
  }
  return Convert(utf8, "ISO-8859-15", "UTF-8", out);
}

std::string FromUtf8Lossy(const std::string& utf8) {
  std::string out;
  if (FromUtf8(utf8, out)) return out;
  out.clear();
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  while (p < end) {
    gunichar c = g_utf8_get_char_validated(p, end - p);
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
      out += '?';
      ++p;
      continue;
    }
    char buf[8];
    int len = g_unichar_to_utf8(c, buf);
    std::string one;
    if (Convert(std::string(buf, len), "ISO-8859-15", "UTF-8", one))
      out += one;
    else
      out += '?';
    p = g_utf8_next_char(p);
  }
  return out;
}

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
