// SPDX-License-Identifier: GPL-2.0-or-later
// The operations of the simulated programmer. Each loads the socket state, checks the chip
// against the family switch and --PIC, does its work with progress lines and saves the state.
#include "commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "command_line.h"
#include "device_memory.h"
#include "device_table.h"
#include "hex_file.h"
#include "output.h"
#include "sim_state.h"

namespace vorlax_sim {
namespace {

// Runs one command of the simulated programmer, from its arguments to its exit status.
// RunCommandLine applies the output knobs, logs and parses the arguments and lets Dispatch pick
// the operation. A chip operation loads a Session under the state file's lock, checks the chip,
// changes or just reads the socket, gives up the lock and then prints its progress. The Session
// keeps its loaded state, so the socket remains readable after the lock is gone. Fail throws a
// Failure, which RunCommandLine turns into a message and a status.
const char* const kVersion = "vorlax 0.9 (Brenner8 simulator)";

// Carries a failure with its exit status out of an operation.
struct Failure {
  int status;
  std::string message;
};

// Being noreturn, it may end a function that has a result, as it does in DoCalibrate.
[[noreturn]] void Fail(int status, const std::string& message) { throw Failure{status, message}; }

// Prints 25, 50, 75 and 100 percent. An operation with two progress runs sets midway_here for just
// one of them, so that it has a single midway point, right after the 50% line.
void Progress(const std::string& what, bool midway_here) {
  for (int percent = 25; percent <= 100; percent += 25) {
    Say(what + " " + std::to_string(percent) + "%");
    if (midway_here && percent == 50) Midway();
  }
}

std::string RegionSummary(const DeviceInfo& device) {
  std::string text;
  for (const MemoryRegion& region : RegionsOf(device)) {
    if (!text.empty()) text += ", ";
    text += std::to_string(region.cells) + " " + region.name + " cells";
  }
  return text;
}

void PrintUsage() {
  Say(kVersion);
  for (const std::string& line : UsageLines()) Say(line);
}

// Loads the state and the socket an operation works on, with the checks every device
// operation shares. The lock is held only while the state is loaded, changed and saved: the
// output comes after it, so a run whose output nobody reads, or that a delay slows down, holds
// up no other run.
struct Session {
  StateFile file;  // locked from LoadSession to Commit or Release
  SimState state;
  // Leads into state: what is changed through this pointer is what Save writes.
  SocketState* socket = nullptr;
  bool created = false;
};

void Save(Session& session) {
  std::string error;
  if (!session.file.Save(session.state, error)) Fail(kExitBadInput, error);
}

void LoadSession(Session& session, const Invocation& invocation) {
  std::string path;
  std::string error;
  // The steps run in this order and stop at the first that fails, so error holds the text of that
  // step.
  if (!LocateStateFile(path, error) || !session.file.Open(path, error) ||
      !session.file.Load(session.state, session.created, error))
    Fail(kExitBadInput, error);
  // The defaults are written at the first use, so the file is there for the user to edit.
  if (session.created) Save(session);
  session.socket = FindSocket(session.state, invocation.socket);
}

// The state is read; other runs may go on.
void Release(Session& session) { session.file.Close(); }

// Saves the changed state, except in a run that is to stop midway (it saves nothing), and
// gives up the lock.
void Commit(Session& session) {
  if (!StopsMidway()) Save(session);
  Release(session);
}

// Returns the chip in the socket or throws, so callers can use the device without a test of their
// own. An absent family switch or an empty --PIC leaves out its check.
const DeviceInfo& CheckDevice(Session& session, const Invocation& invocation) {
  const SocketState& socket = *session.socket;
  if (!socket.device) Fail(kExitFailed, "no PIC found in socket " + socket.socket);
  const DeviceInfo& device = *socket.device;
  if (!invocation.family_switch.empty()) {
    bool accepted = false;
    std::string expected;
    // The loop goes on after a match because the message for a mismatch needs the full list,
    // joined as "A or B".
    for (const std::string& s : AcceptedSwitches(device)) {
      accepted = accepted || s == invocation.family_switch;
      expected += (expected.empty() ? "" : " or ") + s;
    }
    if (!accepted)
      Fail(kExitFailed, "family switch " + invocation.family_switch + " does not match " +
                            device.name + " in socket " + socket.socket + " (use " + expected +
                            ")");
  }
  if (!invocation.pic.empty() && !NameMatches(device, invocation.pic))
    Fail(kExitFailed, "--PIC " + invocation.pic + " does not match " + device.name + " in socket " +
                          socket.socket);
  return device;
}

// Both callers use this before they change or report anything, so a HEX file that cannot be read
// or does not suit the chip leaves the socket as it was.
DeviceMemory LoadHexFor(const DeviceInfo& device, const std::string& path) {
  std::vector<HexRecord> records;
  std::string error;
  if (!ReadIntelHexFile(path, records, error)) Fail(kExitBadInput, error);
  DeviceMemory memory;
  if (!MemoryFromHex(device, records, memory, error))
    Fail(kExitBadInput, "HEX file '" + path + "': " + error);
  return memory;
}

// There must be a chip in the socket, as its name goes into the message; callers run CheckDevice
// first.
void RefuseIfProtected(const SocketState& socket, const std::string& what) {
  if (socket.code_protected)
    Fail(kExitFailed, std::string(socket.device->name) + " in socket " + socket.socket +
                          " is code protected: " + what +
                          " refused (remove the protection with --remove)");
}

// The file a read writes: a regular file (after links of the caller's or root's) or a new one.
// A FIFO would wait for a reader and a device could take data without end, so they are refused
// before the state is locked; the open does not wait either, in case a FIFO was put there since.
void CheckOutputPath(const std::string& path) {
  // A link of another user's (neither ours nor root's) on the way is not written through, as
  // the kernel's protected_symlinks would have it in a shared directory.
  std::string at = path;
  // The limit ends the walk when links lead in a circle. Running out of hops refuses nothing by
  // itself; the checks after the loop still follow.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat link;
    // lstat looks at the link itself and not at its target. A name that does not exist yet, or is
    // no link, ends the walk.
    if (::lstat(at.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) break;
    if (link.st_uid != ::geteuid() && link.st_uid != 0)
      Fail(kExitBadInput, "cannot write '" + path + "': a link of another user's");
    std::string leads_to(4096, '\0');
    // readlink adds no terminating zero and cuts a long target without an error, so a result that
    // fills the whole buffer is treated as cut.
    const ssize_t length = ::readlink(at.c_str(), leads_to.data(), leads_to.size());
    if (length <= 0 || static_cast<size_t>(length) >= leads_to.size()) break;
    leads_to.resize(static_cast<size_t>(length));
    // A relative target counts from the directory of the link: "/tmp/out" leading to "data/x"
    // gives "/tmp/data/x". An absolute target, or a link named without a slash, is replaced by the
    // target as it is.
    const size_t slash = at.rfind('/');
    at = leads_to[0] == '/' || slash == std::string::npos ? leads_to
                                                          : at.substr(0, slash + 1) + leads_to;
  }
  struct stat info;
  // A path that does not exist passes, since OpenOutput creates the file.
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    Fail(kExitBadInput, "cannot write '" + path + "': not a regular file");
}

// The state file is never an output file: a read into it would lose every socket's content.
void RefuseStateFile(const std::string& path, const struct stat& out) {
  std::string state_path;
  std::string error;
  struct stat state;
  // Device and inode number identify the file itself, so the state file is recognised under
  // another spelling of its path or through a link too.
  if (LocateStateFile(state_path, error) && ::stat(state_path.c_str(), &state) == 0 &&
      state.st_dev == out.st_dev && state.st_ino == out.st_ino)
    Fail(kExitBadInput, "cannot write '" + path + "': it is the simulator's state file");
}

vorlax::UniqueFd OpenOutput(const std::string& path) {
  // DoRead has made this check before taking the lock; it is repeated because the path may have
  // changed in the meantime.
  CheckOutputPath(path);
  // O_TRUNC is left out on purpose: the file has to keep its content until the checks below have
  // shown that it is a regular file and not the state file. Only then does ftruncate empty it.
  vorlax::UniqueFd fd(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
  struct stat info;
  // fstat asks about the descriptor, so the answer holds for the file that was opened, whatever
  // the path names by now.
  if (!fd.valid() || ::fstat(fd.get(), &info) != 0)
    Fail(kExitBadInput, "cannot write '" + path + "'");
  if (!S_ISREG(info.st_mode))
    Fail(kExitBadInput, "cannot write '" + path + "': not a regular file");
  RefuseStateFile(path, info);
  if (::ftruncate(fd.get(), 0) != 0) Fail(kExitBadInput, "cannot write '" + path + "'");
  return fd;
}

void Announce(const SocketState& socket) {
  Say(std::string("Brenner8 ready, ") + socket.device->name + " in socket " + socket.socket);
}

int DoList() {
  std::string text = ListingText();
  size_t count = AllDevices().size();
  size_t line = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    // ListingText ends every line with a line feed, so the search always finds one, and after the
    // last line pos equals the size of the text.
    size_t end = text.find('\n', pos);
    Say(text.substr(pos, end - pos));
    pos = end + 1;
    // Midway through the device lines (the two header lines come first).
    if (++line == 2 + count / 2) Midway();
  }
  return kExitOk;
}

// Does not use CheckDevice, because an empty socket and a family mismatch must both be reported as
// "unknown PIC type". They are printed and returned here instead of thrown, so no "Error: " comes
// before them.
int DoAuto(const Invocation& invocation) {
  Session session;
  LoadSession(session, invocation);
  Release(session);
  Say("Brenner8 ready, searching a PIC in socket " + invocation.socket + " ...");
  Midway();
  const SocketState& socket = *session.socket;
  if (!socket.device) {
    Complain("unknown PIC type: no device answers in socket " + socket.socket);
    return kExitFailed;
  }
  if (!invocation.family_switch.empty()) {
    bool accepted = false;
    for (const std::string& s : AcceptedSwitches(*socket.device))
      accepted = accepted || s == invocation.family_switch;
    if (!accepted) {
      Complain("unknown PIC type: no " + invocation.family_switch + " device answers in socket " +
               socket.socket);
      return kExitFailed;
    }
  }
  Say(DetectionLine(socket.device->name, socket.revision));
  return kExitOk;
}

int DoWrite(const Invocation& invocation) {
  Session session;
  LoadSession(session, invocation);
  const DeviceInfo& device = CheckDevice(session, invocation);
  DeviceMemory image = LoadHexFor(device, invocation.in_path);
  SocketState& socket = *session.socket;
  // Everything that can refuse the write comes before the first change to the socket.
  RefuseIfProtected(socket, "write");
  socket.memory = image;
  // The protection follows from the image just written, so a later write, compare or erase may be
  // refused because of it.
  socket.code_protected = ProtectionBitsActive(device, image);
  // Nothing below changes the socket any more; the remaining lines only report.
  Commit(session);
  Announce(socket);
  Say("Erasing " + std::string(device.name) + " ...");
  Progress("Writing program memory ...", true);
  // The counts are in the order of RegionsOf, with program memory first. That is why the loop
  // starts at 1 and the closing line uses written[0].
  std::vector<uint32_t> written = UnerasedCells(device, image);
  const std::vector<MemoryRegion> regions = RegionsOf(device);
  for (size_t r = 1; r < regions.size(); ++r)
    Say("Writing " + regions[r].name + " ... " + std::to_string(written[r]) + " cells");
  Progress("Verifying ...", false);
  if (socket.code_protected) Say("Code protection is now active");
  Say("Write OK: " + std::to_string(written[0]) + " program cells written to " + device.name);
  return kExitOk;
}

int DoRead(const Invocation& invocation) {
  CheckOutputPath(invocation.out_path);
  Session session;
  LoadSession(session, invocation);
  const DeviceInfo& device = CheckDevice(session, invocation);
  const SocketState& socket = *session.socket;
  Release(session);
  // The output is opened, and thereby emptied, only after the chip has passed its checks, so a
  // read refused by them leaves an existing file alone.
  vorlax::UniqueFd out = OpenOutput(invocation.out_path);
  Announce(socket);
  // A protected chip is not refused here, unlike in a write or a compare: the user gets a warning
  // and the readout is replaced, while socket.memory itself stays unchanged.
  DeviceMemory readout = socket.memory;
  if (socket.code_protected) {
    Say("Warning: " + std::string(device.name) +
        " is code protected; program memory and EEPROM read as zeros");
    readout = ProtectedReadout(device, socket.memory);
  }
  Progress("Reading ...", true);
  // Closing is part of the test because some file systems report a failed write only then.
  if (!WriteAll(out.get(), FormatIntelHex(MemoryToHex(device, readout))) || !out.Close())
    Fail(kExitBadInput, "cannot write '" + invocation.out_path + "'");
  Say("Read OK: " + RegionSummary(device) + " written to " + invocation.out_path);
  return kExitOk;
}

int DoCompare(const Invocation& invocation) {
  Session session;
  LoadSession(session, invocation);
  const DeviceInfo& device = CheckDevice(session, invocation);
  DeviceMemory image = LoadHexFor(device, invocation.in_path);
  const SocketState& socket = *session.socket;
  RefuseIfProtected(socket, "compare");
  Release(session);
  Announce(socket);
  Progress("Comparing ...", true);
  std::vector<CellDifference> differences = CompareMemory(socket.memory, image);
  // Limits the lines, not the count: 13 differences print ten lines, then "... and 3 more
  // differences", and the closing line still says 13.
  const size_t shown = 10;
  for (size_t i = 0; i < differences.size() && i < shown; ++i) {
    char values[64];
    std::snprintf(values, sizeof values, ": device %X, file %X", differences[i].device_value,
                  differences[i].file_value);
    Say("Difference at " + CellText(device, differences[i].region, differences[i].cell) + values);
  }
  if (differences.size() > shown)
    Say("... and " + std::to_string(differences.size() - shown) + " more differences");
  if (!differences.empty()) {
    Say("Compare FAILED: " + std::to_string(differences.size()) + " cells differ");
    return kExitFailed;
  }
  Say("Compare OK: " + std::string(device.name) + " matches " + invocation.in_path);
  return kExitOk;
}

int DoBlank(const Invocation& invocation) {
  Session session;
  LoadSession(session, invocation);
  const DeviceInfo& device = CheckDevice(session, invocation);
  const SocketState& socket = *session.socket;
  Release(session);
  Announce(socket);
  Progress("Blank check ...", true);
  // Protection alone fails the check, before any cell is counted.
  if (socket.code_protected) {
    Say("Blank check FAILED: " + std::string(device.name) + " is code protected");
    return kExitFailed;
  }
  std::vector<uint32_t> counts = UnerasedCells(device, socket.memory);
  const std::vector<MemoryRegion> regions = RegionsOf(device);
  std::string detail;
  // Only regions with unerased cells are named, so an empty detail means that the chip is blank.
  for (size_t r = 0; r < regions.size(); ++r)
    if (counts[r] > 0)
      detail += (detail.empty() ? "" : ", ") + std::to_string(counts[r]) + " " + regions[r].name +
                " cells";
  if (!detail.empty()) {
    Say("Blank check FAILED: " + std::string(device.name) + " is not blank (" + detail +
        " not erased)");
    return kExitFailed;
  }
  Say("Blank check OK: " + std::string(device.name) + " is blank");
  return kExitOk;
}

// Refuses a protected chip. DoRemove and DoReanimate take the same load, erase and commit steps
// without that refusal.
int DoErase(const Invocation& invocation) {
  Session session;
  LoadSession(session, invocation);
  const DeviceInfo& device = CheckDevice(session, invocation);
  SocketState& socket = *session.socket;
  RefuseIfProtected(socket, "erase");
  EraseDevice(socket);
  Commit(session);
  Announce(socket);
  Progress("Erasing ...", true);
  Say("Erase OK: " + std::string(device.name) + " erased");
  return kExitOk;
}

int DoRemove(const Invocation& invocation) {
  Session session;
  LoadSession(session, invocation);
  const DeviceInfo& device = CheckDevice(session, invocation);
  SocketState& socket = *session.socket;
  // Noted before the erase, because the closing line tells what the chip was like until then. An
  // unprotected chip is erased as well.
  bool was_protected = socket.code_protected;
  EraseDevice(socket);
  Commit(session);
  Announce(socket);
  Say("Bulk erase with protection override ...");
  Progress("Removing code protection ...", true);
  Say(std::string(was_protected ? "Code protection removed: " : "Device was not protected: ") +
      device.name + " erased");
  return kExitOk;
}

int DoReanimate(const Invocation& invocation) {
  Session session;
  LoadSession(session, invocation);
  const DeviceInfo& device = CheckDevice(session, invocation);
  SocketState& socket = *session.socket;
  EraseDevice(socket);
  Commit(session);
  Announce(socket);
  Say("Applying Vpp before Vdd to regain programming access ...");
  Progress("Reanimating ...", true);
  Say("Reanimate OK: " + std::string(device.name) + " answers again and is erased");
  return kExitOk;
}

int DoRun(const Invocation& invocation) {
  Session session;
  LoadSession(session, invocation);
  const DeviceInfo& device = CheckDevice(session, invocation);
  const SocketState& socket = *session.socket;
  Release(session);
  Announce(socket);
  // Index 0 is the program memory. A blank chip only earns a note; the run goes on and succeeds.
  if (UnerasedCells(device, socket.memory)[0] == 0)
    Say("Note: program memory is blank, the PIC will do nothing");
  Say("Vdd on, MCLR released: " + std::string(device.name) + " is running");
  Midway();
  Say("Vdd off, MCLR held low");
  Say("Run finished: " + std::string(device.name) + " in socket " + socket.socket);
  return kExitOk;
}

int DoSimInsert(const Invocation& invocation) {
  // Name and fit are checked before the session is loaded, so a wrong request neither locks nor
  // creates the state file.
  const DeviceInfo* device = FindDevice(invocation.insert_device);
  if (!device) Fail(kExitBadInput, "unknown device '" + invocation.insert_device + "'");
  if (!FitsSocket(*device, invocation.socket))
    Fail(kExitBadInput, std::string(device->name) + " (" + std::to_string(device->pins) +
                            " pins) does not fit socket " + invocation.socket + "; use ICSP");
  Session session;
  LoadSession(session, invocation);
  // There is no CheckDevice before this, so the socket may be empty or already hold a chip.
  InsertDevice(*session.socket, *device);
  // Save is called directly and not through Commit: there is no midway point here, so the change
  // is stored even when the knobs ask for a stop midway.
  Save(session);
  Release(session);
  Say(std::string(device->name) + " (erased) inserted into socket " + invocation.socket);
  return kExitOk;
}

int DoSimRemove(const Invocation& invocation) {
  Session session;
  LoadSession(session, invocation);
  // The device is cleared first, so EraseDevice works on a socket that is already empty.
  session.socket->device = nullptr;
  EraseDevice(*session.socket);
  Save(session);
  Release(session);
  Say("Socket " + invocation.socket + " is now empty");
  return kExitOk;
}

// Reads one answer line; the end of the input ends the dialogue.
std::string Answer() {
  std::string line;
  const bool answered = static_cast<bool>(std::getline(std::cin, line));
  // A terminal echoes the line feed of an answer, which ends the prompt's line; nothing ends
  // it at the end of the input, nor when the input is no terminal.
  PromptAnswered(answered && isatty(STDIN_FILENO));
  // A last line without a line feed still counts as an answer; this is reached when nothing at all
  // is left to read.
  if (!answered) Fail(kExitFailed, "no answer on standard input: cancelled");
  // getline removes only the line feed. A carriage return left over from a CRLF ending would spoil
  // the comparison with "y" and the end test in DoCalibrate.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

int DoCalibrate() {
  Say(kVersion);
  Say("Brenner8 calibration");
  Say("Connect a voltmeter between Vpp (pin 1 of the 40-pin socket) and GND.");
  Prompt("Press Enter when ready ... ");
  Answer();
  Say("Vpp is now set to 13.00 V.");
  for (int attempt = 0; attempt < 3; ++attempt) {
    Prompt("Enter the measured voltage in volts (9.00 .. 15.00): ");
    std::string text = Answer();
    char* end = nullptr;
    double volts = std::strtod(text.c_str(), &end);
    // The number has to reach to the end of the text, so "13V" is refused. The empty text needs
    // its own test, as strtod then stops at the terminating zero too. 9.00 and 15.00 themselves
    // are accepted.
    if (text.empty() || *end != '\0' || volts < 9.0 || volts > 15.0) {
      Say("'" + text + "' is not a voltage from 9.00 to 15.00");
      continue;
    }
    char factor[64];
    // The factor is the voltage set divided by the one measured: 12.50 V gives 1.0400.
    std::snprintf(factor, sizeof factor, "%.4f", 13.0 / volts);
    Say(std::string("Calibration OK: correction factor ") + factor + " stored in the Brenner8");
    return kExitOk;
  }
  Fail(kExitFailed, "calibration cancelled after three invalid answers");
}

// Works on the programmer and not on a chip, so no session is loaded. The whole file is checked
// before the user is asked.
int DoFirmware(const Invocation& invocation) {
  std::vector<HexRecord> records;
  std::string error;
  if (!ReadIntelHexFile(invocation.in_path, records, error)) Fail(kExitBadInput, error);
  size_t bytes = 0;
  for (const HexRecord& record : records) {
    // Every byte is checked, since a record can begin inside the flash and run past its end: four
    // bytes from 0x7FFE fail at the third, 0x8000.
    for (size_t i = 0; i < record.data.size(); ++i) {
      uint32_t address = record.address + static_cast<uint32_t>(i);
      // The programmer is a PIC18F2550: 32 KiB of flash and its configuration bytes.
      bool in_flash = address < 0x8000;
      bool in_config = address >= 0x300000 && address < 0x30000E;
      if (!in_flash && !in_config)
        Fail(kExitBadInput, "firmware file '" + invocation.in_path + "', line " +
                                std::to_string(record.line) +
                                ": address lies outside the programmer's memory");
    }
    bytes += record.data.size();
  }
  // Records without data pass the loop above, so a file made up of nothing else is caught here.
  if (bytes == 0) Fail(kExitBadInput, "firmware file '" + invocation.in_path + "' holds no data");
  Say(kVersion);
  Say("Firmware file " + invocation.in_path + ": " + std::to_string(bytes) + " bytes in " +
      std::to_string(records.size()) + " records");
  Prompt("Update the Brenner8 firmware now? [y/N] ");
  std::string answer = Answer();
  // Any other answer cancels, including an empty line and "YES", and the run then ends with
  // kExitFailed.
  if (answer != "y" && answer != "Y" && answer != "yes") {
    Say("Firmware update cancelled");
    return kExitFailed;
  }
  Say("Starting the boot loader ...");
  Progress("Writing firmware ...", true);
  Progress("Verifying firmware ...", false);
  Say("Firmware update OK: please reconnect the Brenner8");
  return kExitOk;
}

void AppendArgumentLog(const std::vector<std::string>& args) {
  const char* path = std::getenv("VORLAX_SIM_ARGLOG");
  // An unset or empty variable turns the log off.
  if (!path || !*path) return;
  std::string line = ArgumentLogLine(args) + "\n";
  // One write per invocation in append mode, so lines of concurrent runs do not mix. Only a
  // regular file: the open of a FIFO would wait for a reader.
  vorlax::UniqueFd log(
      ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
  struct stat info;
  // A log that cannot be written brings a warning only; the command itself still runs.
  if (!log.valid() || ::fstat(log.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      !WriteAll(log.get(), line))
    Complain(std::string("Warning: cannot append to the argument log '") + path + "'");
}

int Dispatch(const Invocation& invocation) {
  // There is no default label, so a compiler can warn when a new Operation value has no case.
  switch (invocation.operation) {
    case Operation::List:
      return DoList();
    case Operation::Auto:
      return DoAuto(invocation);
    case Operation::Write:
      return DoWrite(invocation);
    case Operation::Read:
      return DoRead(invocation);
    case Operation::Compare:
      return DoCompare(invocation);
    case Operation::Blank:
      return DoBlank(invocation);
    case Operation::Erase:
      return DoErase(invocation);
    case Operation::Remove:
      return DoRemove(invocation);
    case Operation::Reanimate:
      return DoReanimate(invocation);
    case Operation::Run:
      return DoRun(invocation);
    case Operation::Calibrate:
      return DoCalibrate();
    case Operation::Firmware:
      return DoFirmware(invocation);
    case Operation::SimInsert:
      return DoSimInsert(invocation);
    case Operation::SimRemove:
      return DoSimRemove(invocation);
    case Operation::None:
      break;
  }
  return kExitBadInput;
}

}  // namespace

std::string ListingText() {
  // DoList relies on there being exactly two header lines when it places its midway point.
  std::string text = "Database listing\n--------------------------------\n";
  for (const DeviceInfo& device : AllDevices()) {
    char line[64];
    // The name is padded to 29 columns and the pin count is right-aligned in the next three, so a
    // name of up to 29 characters with a count below 1000 gives 32 characters and the line feed.
    std::snprintf(line, sizeof line, "%-29s%3d\n", device.name, device.pins);
    text += line;
  }
  return text;
}

std::string DetectionLine(const std::string& name, const std::string& revision) {
  return "detected Type: " + name + " Revision: " + revision;
}

// Writes the arguments as a JSON array of strings on one line: --IN and a"b become
// ["--IN","a\"b"], and no arguments give [].
std::string ArgumentLogLine(const std::vector<std::string>& args) {
  std::string line = "[";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) line += ",";
    line += '"';
    // The unsigned type matters: bytes from 0x80 up could be negative as plain char, and the
    // escape would then print more than four digits.
    for (unsigned char c : args[i]) {
      if (c == '"')
        line += "\\\"";
      else if (c == '\\')
        line += "\\\\";
      else if (c == '\n')
        line += "\\n";
      else if (c == '\t')
        line += "\\t";
      else if (c == '\r')
        line += "\\r";
      else if (c < 0x20 || c >= 0x7F) {
        // Each byte is escaped by itself, so a character of two UTF-8 bytes gives two escapes. An
        // escape is six characters and the terminating zero, which fits the buffer.
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04X", c);
        line += escape;
      } else {
        line += static_cast<char>(c);
      }
    }
    line += '"';
  }
  return line + "]";
}

int RunCommandLine(const std::vector<std::string>& args) {
  OutputKnobs knobs;
  std::string error;
  // A bad knob ends the run before anything is logged or parsed.
  if (!KnobsFromEnvironment(knobs, error)) {
    Complain("Error: " + error);
    return kExitBadInput;
  }
  SetOutputKnobs(knobs);
  // Logging comes before parsing, so command lines that are refused appear in the log too.
  AppendArgumentLog(args);
  if (args.empty()) {
    PrintUsage();
    return kExitOk;
  }
  Invocation invocation;
  if (!ParseArguments(args, invocation, error)) {
    Complain("Error: " + error + " (run vorlax without arguments for help)");
    return kExitBadInput;
  }
  try {
    // An exception that ends an operation destroys its Session and open descriptors on the way
    // here.
    return Dispatch(invocation);
  } catch (const Failure& failure) {
    Complain("Error: " + failure.message);
    return failure.status;
  } catch (const StoppedMidway&) {
    // A stop midway prints no message of its own; the exit status alone tells it apart.
    return kExitStopped;
  }
}

}  // namespace vorlax_sim
