// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a text file into lines (for the Info tab and the HEX views), and the rule for
// appending lines to a read-only text view.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorlax {

enum class ReadResult {
  kRead,        // the file was read
  kMissing,     // there is no file of that name
  kUnreadable,  // the file exists but cannot be read (a directory, no permission, ...)
};

// Splits text into lines. A line ends at LF, at CR, at CR LF (one terminator), or at a zero
// byte, which is dropped like the others. Each terminator ends exactly one line, so "a\0\n"
// gives "a" and "" and "a\r\r" gives "a" and "". The last line needs no terminator; a
// terminator at the very end gives no further empty line; "" gives no lines. Bytes are kept as
// they are (a byte-order mark stays part of the first line) and lines have no length limit.
std::vector<std::string> SplitTextLines(std::string_view content);

// A text file is read up to a bound (whole lines within it): the Info tab's text needs little;
// a HEX tab shows the read-out of the largest parts whole (a 256 KB part gives 0.96 MB of HEX,
// parts with four times that flash and more fit many times over). A line longer than
// kTextLineLimit bytes is cut there and marked " [...]": the text view would take seconds to
// lay it out.
constexpr size_t kInfoReadLimit = size_t{1} << 20;
constexpr size_t kHexReadLimit = size_t{16} << 20;
constexpr size_t kTextLineLimit = size_t{16} << 10;
// What follows the kept part of a line that was cut at a bound.
constexpr char kCutLineMark[] = " [...]";

// Cuts every line longer than kTextLineLimit bytes there and puts kCutLineMark after it.
void CutLongLines(std::vector<std::string>& lines);

// The line that ends the lines of a file cut at `limit` bytes.
std::string TruncationNotice(size_t limit);

// Reads the file at `path` (in the system's file name encoding): the bytes of whole lines within
// `limit`, and whether they are the whole file (`complete` false: TruncationNotice(limit) is to
// follow its lines). Only a regular file (after links) is read; anything else is kUnreadable.
// `error` is set to the system's text for the failure when kUnreadable and cleared otherwise.
ReadResult ReadTextFile(const std::string& path, size_t limit, std::string& content, bool& complete,
                        std::string& error);

// The text that appending `lines` to a read-only text view adds to it. Each line is preceded
// by a line break when the view holds text by then, so a view never ends with a line break and
// empty lines appended to an empty view leave it empty. Appending lines one call at a time adds
// the same text as appending them in one call.
std::string ViewTextToAppend(bool view_holds_text, const std::vector<std::string>& lines);

// What appending the lines of a file read by ReadTextFile adds to a read-only view, a piece at
// a time, so that a big file can go into the view in steps: the pieces, put together, are
// ViewTextToAppend of the file's lines (SplitTextLines, then CutLongLines, then the notice
// when the file was not read whole). Each piece ends after a
// line end.
class FileViewText {
 public:
  FileViewText(std::string content, bool complete, size_t limit, bool view_holds_text);
  // True when every piece has been taken.
  bool Done() const { return position_ >= content_.size() && notice_given_; }
  // The text of the next lines, from about `bytes` bytes of the file (at least one line).
  std::string Next(size_t bytes);

 private:
  std::string content_;
  size_t limit_;
  size_t position_ = 0;
  bool holds_text_;
  bool notice_given_;  // or none is due
};

}  // namespace vorlax
