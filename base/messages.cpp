// SPDX-License-Identifier: GPL-2.0-or-later
// The program's messages on standard error and in the window's console.
#include "base/messages.h"

#include <cstdio>
#include <deque>
#include <string>
#include <utility>

namespace vorlax {
namespace {

struct Messages {
  MessageConsole console;
  std::deque<std::string> held;  // written while no console was set
  bool in_console = false;       // a message written by the console itself goes no further
};

Messages& TheMessages() {
  static Messages messages;
  return messages;
}

}  // namespace

void ProgramMessage(std::string_view line) {
  std::string text = "vorlaxgui: ";
  text.append(line);
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  Messages& messages = TheMessages();
  if (!messages.console) {
    messages.held.push_back(std::move(text));
    if (messages.held.size() > kHeldMessages) messages.held.pop_front();
    return;
  }
  if (messages.in_console) return;
  messages.in_console = true;
  messages.console(text);
  messages.in_console = false;
}

void SetMessageConsole(MessageConsole console) {
  Messages& messages = TheMessages();
  messages.console = std::move(console);
  if (!messages.console) return;
  std::deque<std::string> held;
  held.swap(messages.held);
  messages.in_console = true;
  for (const std::string& line : held) messages.console(line);
  messages.in_console = false;
}

}  // namespace vorlax
