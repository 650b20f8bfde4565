// SPDX-License-Identifier: GPL-2.0-or-later
// The simulated programmer's sockets and the chips in them, kept in "vorlax-sim.ini": which
// device sits in which socket, its memory and its protection flag.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device_table.h"
#include "storage/unique_fd.h"

namespace vorlax_sim {

extern const char* const kStateFileName;  // "vorlax-sim.ini"

struct SocketState {
  std::string socket;                  // "8", "14", "18", "28", "40" or "ICSP"
  const DeviceInfo* device = nullptr;  // nullptr: the socket is empty
  std::string revision;                // two digits, reported by detection
  bool code_protected = false;
  std::vector<std::vector<uint32_t>> memory;  // one cell vector per region, RegionsOf order
};

struct SimState {
  std::vector<SocketState> sockets;  // always the six sockets, in socket order
};

const std::vector<std::string>& SocketNames();
bool IsSocketName(const std::string& text);

// Pins a device must have to sit in a socket; ICSP takes anything.
bool FitsSocket(const DeviceInfo& device, const std::string& socket);

// The state of a fresh simulator: a few common chips, all erased.
SimState DefaultState();

// Puts a new, erased, unprotected chip into the socket.
void InsertDevice(SocketState& socket, const DeviceInfo& device);
// Sets every cell of the chip to its erased value and clears the protection flag.
void EraseDevice(SocketState& socket);

SocketState* FindSocket(SimState& state, const std::string& name);

// The text of a state file; its last line is the end record kEndRecord.
std::string FormatState(const SimState& state);
// Parses the text of a state file. Text that does not end in the end record was cut off (also
// when it was cut at a line boundary, which would still parse and lose the sockets after it).
bool ParseState(const std::string& text, SimState& state, std::string& error);
extern const char* const kEndRecord;  // "[end]"

// Where the state file is: "vorlax-sim.ini" in the working directory when that already holds
// one (of any kind: a FIFO there is refused, not passed over), else the same name in the
// user's state directory ($XDG_STATE_HOME or ~/.local/state) under "vorlaxgui/", which is made
// when missing. So a simulator installed where its users cannot write still works for each.
bool LocateStateFile(std::string& path, std::string& error);

// The state file, held under an exclusive lock (flock) from Open until it is destroyed, so that
// concurrent runs take turns: each loads, changes and saves the whole state while the others
// wait. A save writes a temporary file of its own name and renames it over the state file; the
// lock moves to the new file before the rename, so it covers the path without a gap. Holding the
// lock, a run removes the temporary files that runs killed while saving left behind.
class StateFile {
 public:
  StateFile() = default;
  StateFile(const StateFile&) = delete;
  StateFile& operator=(const StateFile&) = delete;

  // Opens the file at path, creating it empty when it is missing, and waits for the lock.
  // Anything but a regular file is refused without being opened for long (a FIFO never hangs).
  // Once the lock is held, stale temporary files of the state file are removed.
  bool Open(const std::string& path, std::string& error);
  // Reads the locked file; an empty one (just created) gives the defaults and sets created.
  // A file that cannot be read or parsed is an error.
  bool Load(SimState& state, bool& created, std::string& error);
  // Replaces the file with the state; on a failure the old file stays as it was.
  bool Save(const SimState& state, std::string& error);
  // Gives up the lock, so that other runs go on while this one prints.
  void Close() { fd_.reset(); }

 private:
  std::string path_;
  vorlax::UniqueFd fd_;
};

}  // namespace vorlax_sim
