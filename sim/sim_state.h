// The simulated programmer's sockets and the chips in them, kept in "vorlax-sim.ini" in the
// working directory: which device sits in which socket, its memory and its protection flag.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device_table.h"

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

// Loads the state file; a missing file gives the defaults and sets created (nothing is
// written until SaveState). A file that cannot be read or parsed is an error.
bool LoadState(const std::string& path, SimState& state, bool& created, std::string& error);
// Writes through a temporary file that is renamed over the old one, so a failure never leaves
// a half-written state behind.
bool SaveState(const std::string& path, const SimState& state, std::string& error);

}  // namespace vorlax_sim
