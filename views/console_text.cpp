// SPDX-License-Identifier: GPL-2.0-or-later
// The console log as one text for screen readers: offsets of lines, pieces around an offset.
#include "views/console_text.h"

#include <algorithm>

namespace vorlax {

// Presents the console log as one string with a line break between lines, addressed by byte
// offsets. Follow extends starts_, the offset of each line's first character, to the log's current
// length; the public queries call it before using that table, and LineAt and LineSpan rely on it.
// Control characters are replaced one for one by blanks, so offsets still match the log.
char ShownConsoleCharacter(char c) {
  return static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
}

// The 1 added is the line break: lines "ab", "cde" and "" start at 0, 3 and 7.
void ConsoleText::Follow() {
  const size_t count = log_.LineCount();
  if (starts_.empty() && count > 0) starts_.push_back(0);
  // A line is final once the next one exists, so the offsets already taken stay right.
  while (starts_.size() < count) starts_.push_back(LineEnd(starts_.size() - 1) + 1);
}

size_t ConsoleText::LineAt(size_t offset) const {
  auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
  return after == starts_.begin() ? 0 : static_cast<size_t>(after - starts_.begin()) - 1;
}

size_t ConsoleText::CharacterCount() {
  Follow();
  return Total();
}

std::string ConsoleText::Text(size_t start, size_t end) {
  Follow();
  end = std::min(end, Total());
  // Clamped after end, so a reversed or outlying range gives an empty text.
  start = std::min(start, end);
  std::string text;
  text.reserve(end - start);
  size_t line = LineAt(start);
  size_t offset = start;
  while (offset < end) {
    std::string_view characters = log_.Line(line);
    const size_t line_end = starts_[line] + characters.size();
    const size_t stop = std::min(end, line_end);
    for (size_t i = offset - starts_[line]; offset < stop; ++i, ++offset)
      text += ShownConsoleCharacter(characters[i]);
    if (offset < end) {  // the line break after the line
      text += '\n';
      ++offset;
      ++line;
    }
  }
  return text;
}

char ConsoleText::CharacterAt(size_t offset) {
  Follow();
  if (offset >= Total()) return '\0';
  const size_t line = LineAt(offset);
  std::string_view characters = log_.Line(line);
  const size_t within = offset - starts_[line];
  // The offset just past a line's characters is its line break.
  return within < characters.size() ? ShownConsoleCharacter(characters[within]) : '\n';
}

bool ConsoleText::IsWordCharacter(size_t offset) {
  const char c = CharacterAt(offset);
  return c != '\0' && c != ' ' && c != '\n';
}

// In "ab cd" words start at 0 and 3 and end at 2 and 5; the '\0' read past the end closes the last
// word.
bool ConsoleText::IsBoundary(size_t offset, TextUnit unit) {
  if (unit == TextUnit::kWordStart)
    return IsWordCharacter(offset) && (offset == 0 || !IsWordCharacter(offset - 1));
  return offset > 0 && IsWordCharacter(offset - 1) && !IsWordCharacter(offset);
}

// A kLineStart span includes the break after the line, a kLineEnd span the break before it. For
// "cde" between "ab" and an empty line these are 3 to 7 and 2 to 6.
TextSpan ConsoleText::LineSpan(size_t line, TextUnit unit) const {
  if (unit == TextUnit::kLineStart)
    return {starts_[line], line + 1 < starts_.size() ? starts_[line + 1] : Total()};
  return {line == 0 ? 0 : LineEnd(line - 1), LineEnd(line)};
}

TextSpan ConsoleText::UnitAt(size_t offset, TextUnit unit) {
  Follow();
  const size_t total = Total();
  offset = std::min(offset, total);
  switch (unit) {
    case TextUnit::kCharacter:
      return {offset, std::min(offset + 1, total)};
    case TextUnit::kLineStart:
    case TextUnit::kLineEnd:
      if (starts_.empty()) return {};
      return LineSpan(LineAt(offset), unit);
    case TextUnit::kWordStart:
    case TextUnit::kWordEnd: {
      size_t start = offset;
      while (start > 0 && !IsBoundary(start, unit)) --start;
      // Starts one past the offset so that the unit isn't empty; at the end of the text this
      // overshoots, hence the final min.
      size_t end = offset + 1;
      while (end < total && !IsBoundary(end, unit)) ++end;
      return {start, std::min(end, total)};
    }
  }
  return {};
}

TextSpan ConsoleText::UnitBefore(size_t offset, TextUnit unit) {
  Follow();
  if (unit == TextUnit::kLineStart || unit == TextUnit::kLineEnd) {
    const size_t line = LineAt(std::min(offset, Total()));
    return line == 0 ? TextSpan{} : LineSpan(line - 1, unit);
  }
  const TextSpan here = UnitAt(offset, unit);
  // Units adjoin, so the character before this one's start lies in the previous unit.
  return here.start == 0 ? TextSpan{} : UnitAt(here.start - 1, unit);
}

TextSpan ConsoleText::UnitAfter(size_t offset, TextUnit unit) {
  Follow();
  const size_t total = Total();
  if (unit == TextUnit::kLineStart || unit == TextUnit::kLineEnd) {
    const size_t line = LineAt(std::min(offset, total));
    return line + 1 >= starts_.size() ? TextSpan{total, total} : LineSpan(line + 1, unit);
  }
  const TextSpan here = UnitAt(offset, unit);
  // The end is exclusive and therefore already the next unit's first offset.
  return here.end >= total ? TextSpan{total, total} : UnitAt(here.end, unit);
}

}  // namespace vorlax
