// SPDX-License-Identifier: GPL-2.0-or-later
// Text conversion at the borders. The program holds its texts as UTF-8, and file names and
// arguments as the system's bytes (GLib's file name encoding); charsets change only here: INI
// files in ISO-8859-15, tool output, file names shown or typed.
#pragma once
#include <string>
#include <string_view>

namespace vorlax {

// ISO-8859-15 bytes to UTF-8. Never fails: every byte has a character.
std::string Latin9ToUtf8(std::string_view latin9);

// UTF-8 to ISO-8859-15. Returns false (and leaves `out` empty) when the text is not valid UTF-8
// or holds a character that ISO-8859-15 lacks.
bool Utf8ToLatin9(std::string_view utf8, std::string& out);

// True when `bytes` are ASCII only: the same in every charset the program meets.
bool IsAscii(std::string_view bytes);
// True when `bytes` are valid UTF-8 as a whole (zero bytes included).
bool IsUtf8(std::string_view bytes);
// True when `bytes` hold at least one non-ASCII character and are valid UTF-8 as a whole: the
// sign of a file written by an editor of a UTF-8 desktop.
bool IsUtf8WithNonAscii(std::string_view bytes);

// Text from outside that names no charset (a line a tool prints): as it is when it is valid
// UTF-8, else taken as ISO-8859-15.
std::string OutsideTextToUtf8(std::string_view text);

// The same for output that arrives in chunks, a line possibly split between them: each chunk's
// text is handed over at once, as UTF-8. A line is judged when its first non-ASCII character
// has come whole, by the line's bytes up to the end of that chunk (all of it when the line
// arrives in one chunk); a UTF-8 sequence cut by a chunk's end waits for the next chunk. In a
// line judged UTF-8, a later byte that is no UTF-8 is taken as ISO-8859-15.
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

// A file name, an argument or any other bytes as the toolkit can show them: as they are when
// valid UTF-8, else GLib's display form of the name (each byte that is no UTF-8 a replacement
// character).
std::string DisplayForm(std::string_view bytes);

// A file name or argument written as UTF-8 (typed into an entry, a text of the program) as the
// system's bytes; the bytes as they are when the file name encoding cannot take it.
std::string FileNameFromUtf8(const std::string& utf8);

// What an entry stands for: the value it was given (`given`, the system's bytes) while it still
// shows that value's display form, else what it shows now (`shown`, UTF-8) as the system's
// bytes. A name whose bytes are no UTF-8 so survives an entry that shows it.
std::string ShownOrGiven(const std::string& shown, const std::string& given);

}  // namespace vorlax
