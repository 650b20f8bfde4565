// Reading a text file into lines (for the Info tab and the HEX views), and the rule for
// appending lines to a read-only text view.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace vorlax {

enum class ReadResult {
  kRead,        // the file was read; `lines` holds its lines
  kMissing,     // there is no file of that name
  kUnreadable,  // the file exists but cannot be read (a directory, no permission, ...)
};

// Splits text into lines. A line ends at LF, at CR, at CR LF (one terminator), or at a zero
// byte, which is dropped like the others. Each terminator ends exactly one line, so "a\0\n"
// gives "a" and "" and "a\r\r" gives "a" and "". The last line needs no terminator; a
// terminator at the very end gives no further empty line; "" gives no lines. Bytes are kept as
// they are (a byte-order mark stays part of the first line) and lines have no length limit.
std::vector<std::string> SplitTextLines(const std::string& content);

// A text file is read up to this many bytes (whole lines within them); the Info tab and a HEX
// tab need far less. A line longer than kTextLineLimit bytes is cut there and marked " [...]":
// the text view would take seconds to lay it out.
constexpr size_t kTextReadLimit = size_t{1} << 20;
constexpr size_t kTextLineLimit = size_t{16} << 10;
// What follows the kept part of a line that was cut at a bound.
constexpr char kCutLineMark[] = " [...]";

// The line that ends the lines of a file cut at kTextReadLimit.
std::string TruncationNotice();

// Reads the file at `path` (in the system's file name encoding) and splits it as above. Only a
// regular file (after links) is read; anything else is kUnreadable. A file beyond the bound
// gives its whole lines within it and then TruncationNotice().
// `lines` is cleared first and stays empty unless kRead. `error` is set to the system's text
// for the failure when kUnreadable and cleared otherwise.
ReadResult ReadTextFileLines(const std::string& path, std::vector<std::string>& lines,
                             std::string& error);

// The text that appending `lines` to a read-only text view adds to it. Each line is preceded
// by a line break when the view holds text by then, so a view never ends with a line break and
// empty lines appended to an empty view leave it empty. Appending lines one call at a time adds
// the same text as appending them in one call.
std::string ViewTextToAppend(bool view_holds_text, const std::vector<std::string>& lines);

}  // namespace vorlax
