// SPDX-License-Identifier: GPL-2.0-or-later
// The simulator's command line: every option it knows, in one table that drives the parser,
// the checks of each operation's parameters and the usage text.
#pragma once

#include <string>
#include <vector>

namespace vorlax_sim {

enum class Operation {
  None,
  List,
  Auto,
  Write,
  Read,
  Compare,
  Blank,
  Erase,
  Remove,
  Reanimate,
  Run,
  Calibrate,
  Firmware,
  SimInsert,
  SimRemove
};

// The parameters of an operation, as bits, so that an operation's row can list the ones it
// needs and the ones it may take.
enum Parameter : unsigned {
  kNoParameter = 0,
  kSocket = 1u << 0,
  kFamily = 1u << 1,
  kPic = 1u << 2,
  kIn = 1u << 3,
  kOut = 1u << 4,
  kDevice = 1u << 5,  // the chip --sim-insert puts into the socket
};

struct Invocation {
  Operation operation = Operation::None;
  std::string operation_text;  // the option as given, for messages
  unsigned given = 0;          // the parameters on the command line, as Parameter bits
  std::string socket;          // may be empty when "--SOCKET" had no value
  std::string family_switch;   // "" when absent
  std::string pic;             // may be empty when "--PIC" had no value
  std::string in_path;
  std::string out_path;
  std::string insert_device;  // the value of --sim-insert
  bool Given(Parameter parameter) const { return (given & parameter) != 0; }
};

// How an option takes its value from the arguments.
enum class Value {
  kNone,          // no value
  kItself,        // the option is its own value (the family switches)
  kOptionalWord,  // the next argument, unless there is none or it is empty or starts with "-"
  kName,          // a device name: the same, but it must be there
  kPath,          // a file name: the next argument whatever it holds, which must be there
};

// One option of the command line. An operation selects what the run does and names the
// parameters it needs and may take; every other option fills one parameter.
struct Option {
  const char* name;                 // as typed; for the family switches "FAMILY", see matches
  Operation operation;              // the operation it selects, None for a parameter
  Parameter fills;                  // the parameter its value fills, if any
  std::string Invocation::*target;  // where that value goes
  Value value;
  const char* value_name;  // the value in the usage ("S", "FILE"), nullptr without one
  unsigned needs;          // an operation: the parameters it cannot do without
  unsigned may_take;       // an operation: the parameters it takes besides
  const char* help;        // an operation: what it does; a parameter: what it is ("a socket")
  bool (*matches)(const std::string& argument);  // instead of the name, when set
};

// Every option, operations first, then the parameters in the order the usage names them.
const std::vector<Option>& Options();

// The usage text after the banner, one line each, none wider than the console.
std::vector<std::string> UsageLines();

// Parses and checks the arguments (without the program name). Errors are usage errors: an
// unknown option, a missing value, an option the operation does not take, an unknown socket.
bool ParseArguments(const std::vector<std::string>& args, Invocation& invocation,
                    std::string& error);

}  // namespace vorlax_sim
