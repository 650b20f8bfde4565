// SPDX-License-Identifier: GPL-2.0-or-later
// Composition of the device operations' command lines from their rows.
#include "tool/action_commands.h"

#include "tool/device_arguments.h"

namespace vorlax {

std::string ForcedTypeArgument(const ActionInputs& inputs) {
  return inputs.force_type ? "--PIC " + inputs.type_text : "";
}

CommandLine ActionCommand(const ActionRow& row, const ActionInputs& inputs,
                          const std::string& read_target) {
  CommandLine line;
  // With an empty family flag its leading blank still stands; Arguments() skips repeated blanks,
  // so no empty argument arises.
  line.Add(std::string(" ") + row.option + " ")
      .Add(SocketArgument(inputs.socket_text))
      .Add(" " + inputs.family_flag);
  if (row.takes & kTakesForcedType) line.Add(" " + ForcedTypeArgument(inputs));
  if (row.takes & kTakesType) line.Add(" --PIC " + inputs.type_text);
  // Paths go in as quoted pieces, so one with blanks, such as "my file.hex", stays a single
  // argument, while the type above is literal text and is split at blanks.
  if (row.takes & kTakesSourceFile) line.Add(" --IN ").AddQuoted(inputs.source_file);
  if (row.takes & kTakesChosenFile) line.Add(" --OUT ").AddQuoted(read_target);
  if (row.takes & kTakesTrailingBlank) line.Add(" ");
  return line;
}

}  // namespace vorlax
