// SPDX-License-Identifier: GPL-2.0-or-later
// The console log as one text for screen readers: offsets of lines, pieces around an offset.
#include "models/console_text.h"

#include <glib.h>

#include <algorithm>

namespace vorlax {

// Answers character-offset queries over the growing console log. Each public query first calls
// Follow to extend the table of line starts; LineAt, LineSpan and Total trust that table and would
// miss new lines without it. LineAt turns an offset into a line, BytePosition turns the remainder
// into a byte position, and ShownCharacter decodes what stands there. Word pieces are found by
// scanning characters, line pieces come straight from the table.
char ShownConsoleCharacter(char c) {
  return static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c;
}

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The character of `length` bytes at `position` of a line, as shown.
char32_t ShownCharacter(std::string_view line, size_t position, size_t length) {
  if (length == 1) {
    const auto byte = static_cast<unsigned char>(line[position]);
    return byte < 0x80 ? static_cast<unsigned char>(ShownConsoleCharacter(line[position]))
                       : kReplacement;
  }
  // Malformed or cut-short sequences come back as values above the Unicode range, so the range
  // test must precede the length test. Either way one log character yields exactly one shown
  // character, which keeps offsets and text in step.
  const gunichar c = g_utf8_get_char_validated(line.data() + position, static_cast<gssize>(length));
  return c < 0x110000 && g_unichar_to_utf8(c, nullptr) == static_cast<gint>(length) ? c
                                                                                    : kReplacement;
}

void AppendCharacter(char32_t c, std::string& text) {
  // g_unichar_to_utf8 writes up to 6 bytes and no terminating NUL, hence the explicit length.
  char buffer[6];
  text.append(buffer, static_cast<size_t>(g_unichar_to_utf8(c, buffer)));
}

// The byte position of character `index` of a line.
size_t BytePosition(std::string_view line, size_t index) {
  size_t position = 0;
  for (; index > 0 && position < line.size(); --index)
    position += ConsoleCharacterLength(line, position);
  return position;
}

}  // namespace

void ConsoleText::Follow() {
  const size_t count = log_.LineCount();
  // Each further start is the previous line's end plus 1 for its line break: lines "ab", "c" and
  // "" start at 0, 3 and 5.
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
  // End is clamped before start, so a reversed or out-of-range request gives an empty string and
  // the subtraction below cannot wrap.
  end = std::min(end, Total());
  start = std::min(start, end);
  std::string text;
  text.reserve(end - start);
  size_t line = LineAt(start);
  size_t offset = start;
  while (offset < end) {
    std::string_view characters = log_.Line(line);
    // For lines "ab" and "c", Text(1, 4) takes "b" up to stop 2, adds the break, then takes "c".
    const size_t stop = std::min(end, LineEnd(line));
    for (size_t i = BytePosition(characters, offset - starts_[line]); offset < stop; ++offset) {
      const size_t length = ConsoleCharacterLength(characters, i);
      AppendCharacter(ShownCharacter(characters, i, length), text);
      i += length;
    }
    if (offset < end) {  // the line break after the line
      text += '\n';
      ++offset;
      ++line;
    }
  }
  return text;
}

char32_t ConsoleText::CharacterAt(size_t offset) {
  Follow();
  if (offset >= Total()) return 0;
  const size_t line = LineAt(offset);
  std::string_view characters = log_.Line(line);
  const size_t position = BytePosition(characters, offset - starts_[line]);
  // Below the total, only a line's break lies past its stored bytes.
  if (position >= characters.size()) return '\n';
  return ShownCharacter(characters, position, ConsoleCharacterLength(characters, position));
}

bool ConsoleText::IsWordCharacter(size_t offset) {
  const char32_t c = CharacterAt(offset);
  // 0 means only the end of the text, since a stored NUL is shown as a blank.
  return c != 0 && c != ' ' && c != '\n';
}

bool ConsoleText::IsBoundary(size_t offset, TextUnit unit) {
  if (unit == TextUnit::kWordStart)
    return IsWordCharacter(offset) && (offset == 0 || !IsWordCharacter(offset - 1));
  return offset > 0 && IsWordCharacter(offset - 1) && !IsWordCharacter(offset);
}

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
      // In "ab cd", offset 1 gives {0, 3} for kWordStart and {0, 2} for kWordEnd.
      size_t start = offset;
      while (start > 0 && !IsBoundary(start, unit)) --start;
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
  // Neighbouring pieces touch, so the character just before this one lies in the previous piece.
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
  return here.end >= total ? TextSpan{total, total} : UnitAt(here.end, unit);
}

}  // namespace vorlax
