// Text conversion between the program's 8-bit ISO-8859-15 text and what the toolkit and the
// operating system use (UTF-8, the file name encoding). The one place where charsets change.
#pragma once
#include <string>
#include <string_view>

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

// A file name as the system gives it (file name encoding) to ISO-8859-15; false when it cannot
// be represented.
bool FromSystem(const std::string& system_name, std::string& out);

}  // namespace vorlax
