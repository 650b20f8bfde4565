// The simulated programmer's sockets and the chips in them, kept in "vorlax-sim.ini" in the
// working directory: which device sits in which socket, its memory and its protection flag.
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

std::string FormatState(const SimState& state);
bool ParseState(const std::string& text, SimState& state, std::string& error);

// The state file, held under an exclusive lock (flock) from Open until it is destroyed, so that
// concurrent runs take turns: each loads, changes and saves the whole state while the others
// wait. A save writes a temporary file of its own name and renames it over the state file; the
// lock moves to the new file before the rename, so it covers the path without a gap.
class StateFile {
 public:
  StateFile() = default;
  StateFile(const StateFile&) = delete;
  StateFile& operator=(const StateFile&) = delete;

  // Opens the file at path, creating it empty when it is missing, and waits for the lock.
  // Anything but a regular file is refused without being opened for long (a FIFO never hangs).
  bool Open(const std::string& path, std::string& error);
  // Reads the locked file; an empty one (just created) gives the defaults and sets created.
  // A file that cannot be read or parsed is an error.
  bool Load(SimState& state, bool& created, std::string& error);
  // Replaces the file with the state; on a failure the old file stays as it was.
  bool Save(const SimState& state, std::string& error);

 private:
  std::string path_;
  vorlax::UniqueFd fd_;
};

}  // namespace vorlax_sim
