// SPDX-License-Identifier: GPL-2.0-or-later
// Composition of the device operations' command lines.
#include "tool/action_commands.h"

#include <limits.h>
#include <unistd.h>

#include <glib.h>

#include "tool/device_arguments.h"

namespace vorlax {
namespace {

struct ActionText {
  const char* option;  // the literal that starts the parameter string
  enum Tail { kNone, kTrailingBlank, kType, kForcedTypeAndSource, kSource, kTarget } tail;
};

ActionText TextOf(Action action) {
  switch (action) {
    case Action::kWrite:
      return {" --write ", ActionText::kForcedTypeAndSource};
    case Action::kRead:
      return {" --read ", ActionText::kTarget};
    case Action::kCompare:
      return {" --compare ", ActionText::kSource};
    case Action::kBlank:
      return {" --blank ", ActionText::kTrailingBlank};
    case Action::kErase:
      return {" --erase ", ActionText::kTrailingBlank};
    case Action::kReanimate:
      return {" --reanimate ", ActionText::kType};
    case Action::kRemoveCp:
      return {" --remove ", ActionText::kTrailingBlank};
    case Action::kRun:
      return {" --run ", ActionText::kType};
  }
  return {"", ActionText::kNone};
}

}  // namespace

bool UsesSourceFile(Action action) {
  const ActionText::Tail tail = TextOf(action).tail;
  return tail == ActionText::kForcedTypeAndSource || tail == ActionText::kSource;
}

std::string ForcedTypeArgument(const ActionInputs& inputs) {
  return inputs.force_type ? "--PIC " + inputs.type_text : "";
}

CommandLine ActionCommand(Action action, const ActionInputs& inputs,
                          const std::string& read_target) {
  ActionText text = TextOf(action);
  CommandLine line;
  line.Add(text.option).Add(SocketArgument(inputs.socket_text));
  switch (text.tail) {
    case ActionText::kForcedTypeAndSource:
      line.Add(" " + inputs.family_flag + " " + ForcedTypeArgument(inputs) + " --IN ")
          .AddQuoted(inputs.source_file);
      break;
    case ActionText::kTarget:
      line.Add(" " + inputs.family_flag + " --OUT ").AddQuoted(read_target);
      break;
    case ActionText::kSource:
      line.Add(" " + inputs.family_flag + " --IN ").AddQuoted(inputs.source_file);
      break;
    case ActionText::kTrailingBlank:
      line.Add(" " + inputs.family_flag + " ");
      break;
    case ActionText::kType:
      line.Add(" " + inputs.family_flag + " --PIC " + inputs.type_text);
      break;
    case ActionText::kNone:
      break;
  }
  return line;
}

CommandLine ChownCommand(const std::string& owner, const std::string& path) {
  // -h: a link swapped in for the file after our check changes owner itself, not what it
  // leads to.
  CommandLine line("-h ");
  line.AddWhole(owner + ":" + owner).Add(" ").AddQuoted(path);
  return line;
}

size_t OwnerNameLimit() {
  // The system's limit counts the terminating zero byte.
  long limit = sysconf(_SC_LOGIN_NAME_MAX);
  if (limit <= 1) limit = LOGIN_NAME_MAX;
  return static_cast<size_t>(limit - 1);
}

bool IsPlausibleOwner(const std::string& owner, std::string& why) {
  return IsPlausibleOwner(owner, why, OwnerNameLimit());
}

bool IsPlausibleOwner(const std::string& owner, std::string& why, size_t max_length) {
  if (owner.size() > max_length) {
    why = "the owner name is longer than " + std::to_string(max_length) + " characters";
    return false;
  }
  if (!owner.empty() && owner[0] == '-') {
    why = "the owner name begins with \"-\"";
    return false;
  }
  // Character by character where the name is UTF-8 (a byte that is none stands for itself):
  // U+00A0 is the no-break space, U+0080..U+009F the C1 controls.
  const char* p = owner.data();
  const char* end = p + owner.size();
  while (p < end) {
    gunichar c = g_utf8_get_char_validated(p, end - p);
    const bool character = c < 0x110000;
    if (!character) c = static_cast<unsigned char>(*p);
    p = character ? g_utf8_next_char(p) : p + 1;
    if (!character && c >= 0x80) continue;
    if (c == ' ' || c == '\t' || c == 0xA0) {
      why = "the owner name holds a blank";
      return false;
    }
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      why = "the owner name holds a control character";
      return false;
    }
  }
  return true;
}

}  // namespace vorlax
