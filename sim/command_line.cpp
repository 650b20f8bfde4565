// SPDX-License-Identifier: GPL-2.0-or-later
// Parsing of the simulator's arguments, driven by the table of options. "--SOCKET" and "--PIC"
// may come without a value (the front end sends them so when its selection is empty); "--IN"
// and "--OUT" always take the next argument, whatever it holds.
#include "command_line.h"

#include <algorithm>

#include "device_table.h"
#include "sim_state.h"

namespace vorlax_sim {
namespace {

// Turns the argument list into an Invocation in two stages, both driven by one option table. The
// first walks the arguments from left to right, finds the row of each option, stores its value and
// sets its bit in given. The second compares those bits with the needs and may_take masks of the
// chosen operation's row. The usage text is built from the same rows. The first problem found ends
// the parse with false and a text in error.
constexpr unsigned kOnTheChip = kSocket;          // every device operation needs a socket ...
constexpr unsigned kChipChecks = kFamily | kPic;  // ... and may check the chip's family and type

Option OperationOption(const char* name, Operation operation, unsigned needs, unsigned may_take,
                       const char* help) {
  // The empty braces zero the members not set below: fills is then kNoParameter, value is kNone
  // and the pointers are null, so a plain operation takes no value and is matched by its name.
  Option option{};
  option.name = name;
  option.operation = operation;
  option.needs = needs;
  option.may_take = may_take;
  option.help = help;
  return option;
}

// The option with a value that fills the given parameter.
Option Filling(Option option, Parameter fills, std::string Invocation::*target, Value value,
               const char* value_name) {
  option.fills = fills;
  option.target = target;
  option.value = value;
  option.value_name = value_name;
  return option;
}

Option ParameterOption(const char* name, Parameter fills, std::string Invocation::*target,
                       Value value, const char* value_name, const char* help) {
  // Operation::None is what marks a row as a parameter; IsParameter tests nothing else.
  return Filling(OperationOption(name, Operation::None, 0, 0, help), fills, target, value,
                 value_name);
}

// Every option; Options() hands it out. A new operation is a row here, an Operation value and
// its case in Dispatch.
std::vector<Option> OptionTable() {
  Option family = ParameterOption("FAMILY", kFamily, &Invocation::family_switch, Value::kItself,
                                  nullptr, "a family switch");
  // With a matcher set, the argument is no longer compared with the name, which then serves as the
  // label in the usage.
  family.matches = IsFamilySwitch;
  // "--sim-insert" is the one row that both selects an operation and fills a parameter. Its needs
  // mask leaves out kDevice, because Value::kName already refuses a missing name while the
  // arguments are read.
  return {
      OperationOption("--list", Operation::List, 0, 0, "list the devices"),
      OperationOption("--auto", Operation::Auto, kOnTheChip, kFamily, "detect the chip"),
      OperationOption("--write", Operation::Write, kOnTheChip | kIn, kChipChecks,
                      "write FILE to the chip"),
      OperationOption("--read", Operation::Read, kOnTheChip | kOut, kChipChecks,
                      "read the chip into FILE"),
      OperationOption("--compare", Operation::Compare, kOnTheChip | kIn, kChipChecks,
                      "compare with FILE"),
      OperationOption("--blank", Operation::Blank, kOnTheChip, kChipChecks, "check it is blank"),
      OperationOption("--erase", Operation::Erase, kOnTheChip, kChipChecks, "bulk erase"),
      OperationOption("--remove", Operation::Remove, kOnTheChip, kChipChecks,
                      "remove code protection"),
      OperationOption("--reanimate", Operation::Reanimate, kOnTheChip, kChipChecks,
                      "Vpp before Vdd, erase"),
      OperationOption("--run", Operation::Run, kOnTheChip, kChipChecks, "let the chip run"),
      OperationOption("-k", Operation::Calibrate, 0, 0, "calibrate the Brenner8"),
      OperationOption("-f", Operation::Firmware, kIn, 0, "update the firmware"),
      Filling(OperationOption("--sim-insert", Operation::SimInsert, kSocket, 0,
                              "insert an erased chip"),
              kDevice, &Invocation::insert_device, Value::kName, "NAME"),
      OperationOption("--sim-remove", Operation::SimRemove, kSocket, 0, "empty the socket"),

      // The parameters, in the order the usage writes them.
      ParameterOption("--SOCKET", kSocket, &Invocation::socket, Value::kOptionalWord, "S",
                      "a socket"),
      family,
      ParameterOption("--PIC", kPic, &Invocation::pic, Value::kOptionalWord, "NAME", "a type"),
      ParameterOption("--IN", kIn, &Invocation::in_path, Value::kPath, "FILE", "a HEX file"),
      ParameterOption("--OUT", kOut, &Invocation::out_path, Value::kPath, "FILE", "an output file"),
  };
}

// The last separator goes only before the final name: with ", " and " or ", three names read "A, B
// or C". A single name stands alone, and no names give an empty text.
std::string Join(const std::vector<std::string>& names, const char* separator,
                 const char* last_separator) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? last_separator : separator;
    text += names[i];
  }
  return text;
}

std::string SocketChoices() { return Join(SocketNames(), ", ", " or "); }

bool IsParameter(const Option& option) { return option.operation == Operation::None; }

bool IsFamilyOption(const Option& option) { return option.fills == kFamily; }

bool Matches(const Option& option, const std::string& argument) {
  return option.matches ? option.matches(argument) : argument == option.name;
}

// The first matching row wins. The pointer stays valid after the call because the table is a
// static that is not changed once built.
const Option* FindOption(const std::string& argument) {
  for (const Option& option : Options())
    if (Matches(option, argument)) return &option;
  return nullptr;
}

// The operation must have a row, as the search result is dereferenced directly. ParseArguments
// meets this by ruling out None first; any other value it holds was copied from a row.
const Option& RowOf(Operation operation) {
  return *std::find_if(Options().begin(), Options().end(),
                       [operation](const Option& option) { return option.operation == operation; });
}

// How the option is named in messages about its parameter.
std::string ParameterName(const Option& option) {
  return IsFamilyOption(option) ? "family switch" : option.name;
}

// The option with its value as the usage writes it: "--SOCKET S", "FAMILY".
std::string Synopsis(const Option& option) {
  std::string text = option.name;
  if (option.value_name) text += std::string(" ") + option.value_name;
  return text;
}

// The parameters follow the order of the table, not that of the masks, and optional ones get
// brackets. "--write" becomes "--write --SOCKET S [FAMILY] [--PIC NAME] --IN FILE".
std::string OperationSynopsis(const Option& operation) {
  std::string text = Synopsis(operation);
  for (const Option& parameter : Options()) {
    if (!IsParameter(parameter)) continue;
    if (operation.needs & parameter.fills)
      text += " " + Synopsis(parameter);
    else if (operation.may_take & parameter.fills)
      text += " [" + Synopsis(parameter) + "]";
  }
  return text;
}

// A leading "-" is read as the start of the next option, so in "--PIC --IN a.hex" the type stays
// empty and "--IN" is still seen as an option. An index past the end is simply no word.
bool IsWord(const std::vector<std::string>& args, size_t i) {
  return i < args.size() && !args[i].empty() && args[i][0] != '-';
}

// Takes the value of the option at args[i], moving i past it.
bool TakeValue(const Option& option, const std::vector<std::string>& args, size_t& i,
               Invocation& invocation, std::string& error) {
  // The row must have a target here; TakeOption returns before this call for rows that fill no
  // parameter.
  std::string& target = invocation.*option.target;
  switch (option.value) {
    case Value::kNone:
      return true;
    case Value::kItself:
      target = args[i];
      return true;
    case Value::kOptionalWord:
      if (IsWord(args, i + 1)) target = args[++i];
      return true;
    case Value::kName:
      // A break leads to the error below. i has not moved yet, so args[i] still names the option
      // that lacks its value.
      if (!IsWord(args, i + 1)) break;
      target = args[++i];
      return true;
    case Value::kPath:
      if (i + 1 >= args.size()) break;
      target = args[++i];
      return true;
  }
  error = args[i] + " needs " + (option.value == Value::kPath ? "a file name" : "a device name");
  return false;
}

// Takes one option, and its value, into the invocation; a second operation or a parameter given
// twice is an error.
bool TakeOption(const Option& option, const std::vector<std::string>& args, size_t& i,
                Invocation& invocation, std::string& error) {
  const std::string& argument = args[i];
  if (option.operation != Operation::None) {
    if (invocation.operation != Operation::None) {
      error = "only one operation at a time: " + invocation.operation_text + " and " + argument;
      return false;
    }
    invocation.operation = option.operation;
    invocation.operation_text = argument;
  }
  // A plain operation is finished here, while "--sim-insert" goes on to take its device name.
  if (option.fills == kNoParameter) return true;
  // The family switches share one bit, so two different ones collide here as well; family_switch
  // still holds the first for the message.
  if (invocation.Given(option.fills)) {
    error = IsFamilyOption(option)
                ? "two family switches: " + invocation.family_switch + " and " + argument
                : argument + " given twice";
    return false;
  }
  // The bit is set even if an optional value turns out to be absent. CheckTaken therefore sees a
  // bare "--SOCKET" as given, while CheckNeeded also asks for a text in it.
  invocation.given |= option.fills;
  return TakeValue(option, args, i, invocation, error);
}

bool TakeArguments(const std::vector<std::string>& args, Invocation& invocation,
                   std::string& error) {
  // TakeOption may leave i on the value it took, and the loop's increment then moves on to the
  // next option.
  for (size_t i = 0; i < args.size(); ++i) {
    const Option* option = FindOption(args[i]);
    if (!option) {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      error = args[i].rfind("-F", 0) == 0 ? "unknown family switch '" + args[i] + "'"
                                          : "unknown option '" + args[i] + "'";
      return false;
    }
    if (!TakeOption(*option, args, i, invocation, error)) return false;
  }
  return true;
}

// Every parameter given is one the operation takes.
bool CheckTaken(const Invocation& invocation, const Option& operation, std::string& error) {
  for (const Option& parameter : Options()) {
    if (!IsParameter(parameter) || !invocation.Given(parameter.fills)) continue;
    // The test looks at the bits, not the values: "--auto --PIC" is refused with "--auto takes no
    // --PIC" even though no type was named.
    if (!((operation.needs | operation.may_take) & parameter.fills)) {
      error = invocation.operation_text + " takes no " + ParameterName(parameter);
      return false;
    }
  }
  return true;
}

// Every parameter the operation needs is given, with a value, and a socket is one of ours.
bool CheckNeeded(const Invocation& invocation, const Option& operation, std::string& error) {
  for (const Option& parameter : Options()) {
    if (!IsParameter(parameter) || !(operation.needs & parameter.fills)) continue;
    // A parameter left out and one given without a text are treated alike. "--write" without a
    // file ends in "--write needs a HEX file: --IN FILE".
    if (invocation.Given(parameter.fills) && !(invocation.*parameter.target).empty()) continue;
    const bool socket = parameter.fills == kSocket;
    // Detection reports "unknown" so the front end tells the user to check the socket.
    error = std::string(invocation.operation == Operation::Auto ? "unknown PIC type: " : "") +
            invocation.operation_text + " needs " + parameter.help + ": " + parameter.name + " " +
            (socket ? SocketChoices() : parameter.value_name);
    return false;
  }
  // The loop above has already refused an empty socket, so this concerns a name that was given but
  // is not in the list.
  if ((operation.needs & kSocket) && !IsSocketName(invocation.socket)) {
    error = "unknown socket '" + invocation.socket + "' (" + SocketChoices() + ")";
    return false;
  }
  return true;
}

}  // namespace

const std::vector<Option>& Options() {
  static const std::vector<Option> options = OptionTable();
  return options;
}

std::vector<std::string> UsageLines() {
  std::vector<std::string> synopses;
  std::vector<const char*> helps;
  size_t width = 0;
  for (const Option& option : Options()) {
    if (IsParameter(option)) continue;
    synopses.push_back(OperationSynopsis(option));
    helps.push_back(option.help);
    // The widest synopsis is known only after every operation has been visited, so the lines are
    // put together in a second loop. Padding to width + 2 starts all the help texts in one column.
    width = std::max(width, synopses.back().size());
  }
  std::vector<std::string> lines = {"usage: vorlax ARGUMENTS, where ARGUMENTS are one of"};
  for (size_t i = 0; i < synopses.size(); ++i)
    lines.push_back("  " + synopses[i] + std::string(width + 2 - synopses[i].size(), ' ') +
                    helps[i]);
  lines.push_back("S: " + SocketChoices());
  lines.push_back("FAMILY: " + Join(FamilySwitches(), " ", " "));
  return lines;
}

bool ParseArguments(const std::vector<std::string>& args, Invocation& invocation,
                    std::string& error) {
  // Resetting first keeps bits and values of an earlier parse out of the duplicate checks.
  invocation = Invocation();
  if (!TakeArguments(args, invocation, error)) return false;
  if (invocation.operation == Operation::None) {
    error = "no operation given";
    return false;
  }
  const Option& operation = RowOf(invocation.operation);
  // A parameter that does not belong to the operation is reported ahead of one that is missing.
  return CheckTaken(invocation, operation, error) && CheckNeeded(invocation, operation, error);
}

}  // namespace vorlax_sim
