// SPDX-License-Identifier: GPL-2.0-or-later
// Argument splitting and command-line composition.
#include "tool/command_line.h"

#include <cstring>

namespace vorlax {
namespace {

// The characters that no POSIX shell takes specially anywhere in a word.
bool IsShellPlain(char c) {
  if (c == '\0') return false;
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::strchr("@%+=:,./_-", c) != nullptr;
}

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Splits `text` into `args`. `open` says whether an unquoted argument is being collected when
// the text starts, and is updated for the next piece.
void SplitInto(const std::string& text, std::vector<std::string>& args, bool& open) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    char c = text[i];
    if (!open) {
      if (IsSeparator(c)) {
        ++i;
        continue;
      }
      if (c == '"') {
        size_t close = text.find('"', i + 1);
        size_t end = close == std::string::npos ? n : close;
        args.emplace_back(text, i + 1, end - i - 1);
        i = close == std::string::npos ? n : close + 1;  // the next character starts anew
        continue;
      }
      args.emplace_back();
      open = true;
    }
    if (IsSeparator(c)) {
      open = false;
    } else {
      args.back() += c;
    }
    ++i;
  }
}

}  // namespace

std::string ShellQuoted(const std::string& argument) {
  bool plain = !argument.empty();
  for (char c : argument) plain = plain && IsShellPlain(c);
  if (plain) return argument;
  std::string quoted = "'";
  for (char c : argument) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string CommandLine::ShellLine(const std::string& program) const {
  std::string line = ShellQuoted(program);
  for (const std::string& argument : Arguments()) line += " " + ShellQuoted(argument);
  return line;
}

CommandLine& CommandLine::Add(const std::string& literal) {
  text_ += literal;
  pieces_.push_back({Kind::kLiteral, literal});
  return *this;
}

CommandLine& CommandLine::AddQuoted(const std::string& value) {
  text_ += '"';
  text_ += value;
  text_ += '"';
  pieces_.push_back({Kind::kQuoted, value});
  return *this;
}

CommandLine& CommandLine::AddWhole(const std::string& value) {
  text_ += value;
  pieces_.push_back({Kind::kWhole, value});
  return *this;
}

std::vector<std::string> CommandLine::Arguments() const {
  std::vector<std::string> held;
  std::vector<std::string> args;
  bool open = false;
  // Consecutive literal pieces are joined first so that a quote opened in one literal piece
  // and closed in the next splits exactly as the joined text would.
  std::string literal;
  auto flush = [&] {
    SplitInto(literal, args, open);
    literal.clear();
  };
  auto take_split = [&] {
    for (std::string& arg : args) held.push_back(std::move(arg));
    args.clear();
  };
  for (const Piece& piece : pieces_) {
    if (piece.kind == Kind::kLiteral) {
      literal += piece.text;
      continue;
    }
    flush();
    take_split();
    // A quoted or whole value is one argument of its own; it ends any argument before it.
    held.push_back(piece.text);
    open = false;
  }
  flush();
  take_split();
  return held;
}

}  // namespace vorlax
