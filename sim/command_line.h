// The simulator's command line: which operation, which socket, family switch, device name and
// files, parsed from the argument vector the front end sends.
#pragma once

#include <string>
#include <vector>

namespace vorlax_sim {

enum class Operation {
  None, List, Auto, Write, Read, Compare, Blank, Erase, Remove, Reanimate, Run,
  Calibrate, Firmware, SimInsert, SimRemove,
};

struct Invocation {
  Operation operation = Operation::None;
  std::string operation_text;  // the option as given, for messages
  bool socket_given = false;
  std::string socket;          // may be empty when "--SOCKET" had no value
  std::string family_switch;   // "" when absent
  bool pic_given = false;
  std::string pic;             // may be empty when "--PIC" had no value
  bool in_given = false;
  std::string in_path;
  bool out_given = false;
  std::string out_path;
  std::string insert_device;   // the value of --sim-insert
};

// Parses and checks the arguments (without the program name). Errors are usage errors: an
// unknown option, a missing value, an option the operation does not take, an unknown socket.
bool ParseArguments(const std::vector<std::string>& args, Invocation& invocation,
                    std::string& error);

// True for the eight operations on the chip in a socket.
bool IsDeviceOperation(Operation operation);

}  // namespace vorlax_sim
