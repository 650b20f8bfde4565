// SPDX-License-Identifier: GPL-2.0-or-later
// Composing command lines for outside programs: the parameter string as one text, and the
// argument vector it stands for, split by the program's own rules (no shell).
#pragma once
#include <string>
#include <vector>

namespace vorlax {

// An argument as a POSIX shell reads it back: as it is when it is not empty and holds only
// characters that no shell takes specially, else between single quotes (a single quote within
// as '\'').
std::string ShellQuoted(const std::string& argument);

// A parameter string built from pieces. Literal pieces are split into arguments: blanks, tabs
// and line feeds separate; an argument that begins with a double quote runs to the next one
// (quotes removed); a quote inside an unquoted argument is an ordinary character; no escape
// character. A quoted piece appears between double quotes in the text and is always exactly one
// argument, whatever it holds (double quotes and blanks included); a whole piece appears
// unquoted and is one argument. For strings whose quoted values hold no double quote,
// Arguments() is the split of Text() as one literal piece.
class CommandLine {
 public:
  CommandLine() = default;
  explicit CommandLine(const std::string& literal) { Add(literal); }

  CommandLine& Add(const std::string& literal);
  CommandLine& AddQuoted(const std::string& value);
  CommandLine& AddWhole(const std::string& value);

  const std::string& Text() const { return text_; }
  std::vector<std::string> Arguments() const;
  // The program and these arguments as a line to paste into a shell: each one ShellQuoted,
  // separated by blanks.
  std::string ShellLine(const std::string& program) const;

 private:
  enum class Kind { kLiteral, kQuoted, kWhole };
  struct Piece {
    Kind kind;
    std::string text;
  };
  std::string text_;
  std::vector<Piece> pieces_;
};

}  // namespace vorlax
