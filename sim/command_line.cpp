// Parsing of the simulator's arguments. "--SOCKET" and "--PIC" may come without a value (the
// front end sends them so when its selection is empty); "--IN" and "--OUT" always take the next
// argument, whatever it holds.
#include "command_line.h"

#include "device_table.h"
#include "sim_state.h"

namespace vorlax_sim {
namespace {

struct OperationOption {
  const char* text;
  Operation operation;
};

const OperationOption kOperations[] = {
    {"--list", Operation::List},         {"--auto", Operation::Auto},
    {"--write", Operation::Write},       {"--read", Operation::Read},
    {"--compare", Operation::Compare},   {"--blank", Operation::Blank},
    {"--erase", Operation::Erase},       {"--remove", Operation::Remove},
    {"--reanimate", Operation::Reanimate}, {"--run", Operation::Run},
    {"-k", Operation::Calibrate},        {"-f", Operation::Firmware},
    {"--sim-insert", Operation::SimInsert}, {"--sim-remove", Operation::SimRemove},
};

// Which options each operation takes, and which it needs.
struct Allowed {
  bool socket, family, pic, in, out;
};

Allowed AllowedFor(Operation operation) {
  switch (operation) {
    case Operation::Auto: return {true, true, false, false, false};
    case Operation::Write:
    case Operation::Compare: return {true, true, true, true, false};
    case Operation::Read: return {true, true, true, false, true};
    case Operation::Blank:
    case Operation::Erase:
    case Operation::Remove:
    case Operation::Reanimate:
    case Operation::Run: return {true, true, true, false, false};
    case Operation::Firmware: return {false, false, false, true, false};
    case Operation::SimInsert:
    case Operation::SimRemove: return {true, false, false, false, false};
    default: return {false, false, false, false, false};
  }
}

bool TakesOptionalValue(const std::vector<std::string>& args, size_t i) {
  return i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-';
}

}  // namespace

bool IsDeviceOperation(Operation operation) {
  switch (operation) {
    case Operation::Write:
    case Operation::Read:
    case Operation::Compare:
    case Operation::Blank:
    case Operation::Erase:
    case Operation::Remove:
    case Operation::Reanimate:
    case Operation::Run: return true;
    default: return false;
  }
}

bool ParseArguments(const std::vector<std::string>& args, Invocation& invocation,
                    std::string& error) {
  invocation = Invocation();
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const OperationOption* op = nullptr;
    for (const OperationOption& candidate : kOperations)
      if (arg == candidate.text) op = &candidate;
    if (op) {
      if (invocation.operation != Operation::None) {
        error = "only one operation at a time: " + invocation.operation_text + " and " + arg;
        return false;
      }
      invocation.operation = op->operation;
      invocation.operation_text = arg;
      if (op->operation == Operation::SimInsert) {
        if (!TakesOptionalValue(args, i)) {
          error = "--sim-insert needs a device name";
          return false;
        }
        invocation.insert_device = args[++i];
      }
    } else if (arg == "--SOCKET") {
      if (invocation.socket_given) {
        error = "--SOCKET given twice";
        return false;
      }
      invocation.socket_given = true;
      if (TakesOptionalValue(args, i)) invocation.socket = args[++i];
    } else if (arg == "--PIC") {
      if (invocation.pic_given) {
        error = "--PIC given twice";
        return false;
      }
      invocation.pic_given = true;
      if (TakesOptionalValue(args, i)) invocation.pic = args[++i];
    } else if (arg == "--IN" || arg == "--OUT") {
      bool is_in = arg == "--IN";
      if ((is_in && invocation.in_given) || (!is_in && invocation.out_given)) {
        error = arg + " given twice";
        return false;
      }
      if (i + 1 >= args.size()) {
        error = arg + " needs a file name";
        return false;
      }
      (is_in ? invocation.in_given : invocation.out_given) = true;
      (is_in ? invocation.in_path : invocation.out_path) = args[++i];
    } else if (IsFamilySwitch(arg)) {
      if (!invocation.family_switch.empty()) {
        error = "two family switches: " + invocation.family_switch + " and " + arg;
        return false;
      }
      invocation.family_switch = arg;
    } else {
      error = arg.rfind("-F", 0) == 0 ? "unknown family switch '" + arg + "'"
                                      : "unknown option '" + arg + "'";
      return false;
    }
  }

  if (invocation.operation == Operation::None) {
    error = "no operation given";
    return false;
  }
  const Allowed allowed = AllowedFor(invocation.operation);
  const std::string& op = invocation.operation_text;
  if (invocation.socket_given && !allowed.socket) {
    error = op + " takes no --SOCKET";
    return false;
  }
  if (!invocation.family_switch.empty() && !allowed.family) {
    error = op + " takes no family switch";
    return false;
  }
  if (invocation.pic_given && !allowed.pic) {
    error = op + " takes no --PIC";
    return false;
  }
  if (invocation.in_given && !allowed.in) {
    error = op + " takes no --IN";
    return false;
  }
  if (invocation.out_given && !allowed.out) {
    error = op + " takes no --OUT";
    return false;
  }
  if (allowed.socket) {
    if (!invocation.socket_given || invocation.socket.empty()) {
      // Detection reports "unknown" so the front end tells the user to check the socket.
      error = std::string(invocation.operation == Operation::Auto ? "unknown PIC type: " : "") +
              op + " needs a socket: --SOCKET 8, 14, 18, 28, 40 or ICSP";
      return false;
    }
    if (!IsSocketName(invocation.socket)) {
      error = "unknown socket '" + invocation.socket + "' (8, 14, 18, 28, 40 or ICSP)";
      return false;
    }
  }
  if (allowed.in && (!invocation.in_given || invocation.in_path.empty())) {
    error = op + " needs a HEX file: --IN FILE";
    return false;
  }
  if (allowed.out && (!invocation.out_given || invocation.out_path.empty())) {
    error = op + " needs an output file: --OUT FILE";
    return false;
  }
  return true;
}

}  // namespace vorlax_sim
