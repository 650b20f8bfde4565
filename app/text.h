// SPDX-License-Identifier: GPL-2.0-or-later
// Text conversion between the program's 8-bit ISO-8859-15 text and what the toolkit and the
// operating system use (UTF-8, the file name encoding). The one place where charsets change.
#pragma once
#include <string>
#include <string_view>
#include <utility>

namespace vorlax {

// ISO-8859-15 bytes to UTF-8 for the toolkit. Never fails: every byte has a character.
std::string ToUtf8(const std::string& latin9);

// UTF-8 from the toolkit back to ISO-8859-15. Returns false (and leaves `out` empty) when the
// text holds a character that ISO-8859-15 cannot represent or is not valid UTF-8.
bool FromUtf8(const std::string& utf8, std::string& out);

// UTF-8 back to ISO-8859-15, characters outside the set becoming "?".
std::string FromUtf8Lossy(const std::string& utf8);

// The same conversions on any bytes, for the INI files in UTF-8.
std::string Latin9ToUtf8(std::string_view latin9);
std::string Utf8ToLatin9Lossy(std::string_view utf8);

// True when `bytes` hold at least one non-ASCII character and are valid UTF-8 as a whole: the
// sign of a file written by an editor of a UTF-8 desktop.
bool IsUtf8WithNonAscii(std::string_view bytes);

// ISO-8859-15 text that names a file or is an argument of a program, to the bytes the operating
// system expects (the file name encoding, normally UTF-8). Falls back to the raw bytes.
std::string ToSystem(const std::string& latin9);
// The same for UTF-8 text.
std::string Utf8ToSystem(const std::string& utf8);

// A text from outside (a UTF-8 file, a widget) as the program holds it: `text` is the program's
// ISO-8859-15 text, with "?" for every character that set lacks, and `exact` the bytes it came
// as when `text` lost such characters ("" when `text` is exact). The exact bytes are what is
// written back and handed to the system while the program still holds that text unchanged.
struct HeldText {
  HeldText() = default;
  HeldText(std::string program_text) : text(std::move(program_text)) {}  // NOLINT: exact text
  HeldText(const char* program_text) : text(program_text) {}             // NOLINT: exact text
  std::string text;
  std::string exact;
  bool Lossy() const { return !exact.empty(); }
  bool operator==(const HeldText& other) const {
    return text == other.text && exact == other.exact;
  }
  bool operator!=(const HeldText& other) const { return !(*this == other); }
};

// UTF-8 (or bytes that claim to be) held as program text.
HeldText HoldUtf8(std::string_view utf8);
// The exact UTF-8 of a held text (its exact bytes, or its program text converted).
std::string ExactUtf8(const HeldText& held);
// The bytes the operating system gets for a held text.
std::string ExactSystem(const HeldText& held);
// The two texts one after the other.
HeldText Join(const HeldText& first, const HeldText& second);
// What a widget holds now (HoldUtf8 of its text) against the value it was given: while it shows
// that value's program text unchanged, the value itself (with its exact bytes); else what it
// holds.
HeldText StillHeld(const HeldText& now, const HeldText& given);
// A file name or other text in the system's file name encoding, held as program text.
HeldText HoldSystem(const std::string& system_bytes);

// A line printed by a tool to program text: a line that is valid UTF-8 with non-ASCII
// characters is taken as UTF-8 (characters ISO-8859-15 lacks become "?"), any other line as
// ISO-8859-15 bytes.
std::string ToolLineToText(std::string_view line);

// The same for output that arrives in chunks, a line possibly split between them: each chunk's
// text is handed over at once. A line is judged when its first non-ASCII character has come
// whole, by the line's bytes up to the end of that chunk (all of it when the line arrives in
// one chunk); a UTF-8 sequence cut by a chunk's end waits for the next chunk.
class ToolTextDecoder {
 public:
  // The text valid until the next call.
  std::string_view Take(std::string_view chunk);
  // What is still held back at the end of the output.
  std::string_view Finish();

 private:
  enum class Line { kAscii, kUtf8, kLatin9 };  // kAscii: nothing but ASCII so far
  void Convert(bool line_complete);
  Line line_ = Line::kAscii;
  std::string pending_;  // bytes of the current line not handed over yet
  std::string out_;
};

// A file name as the system gives it (file name encoding) to ISO-8859-15; false when it cannot
// be represented.
bool FromSystem(const std::string& system_name, std::string& out);

}  // namespace vorlax
