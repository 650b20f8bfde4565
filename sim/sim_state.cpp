// SPDX-License-Identifier: GPL-2.0-or-later
// Reading and writing of the simulator's state file "vorlax-sim.ini": one group per socket,
// memory stored as rows of 16 hexadecimal cells, erased rows left out, and an end record.
#include "sim_state.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <utility>

#include "output.h"

namespace vorlax_sim {

const char* const kStateFileName = "vorlax-sim.ini";
const char* const kEndRecord = "[end]";

namespace {

constexpr uint32_t kRowCells = 16;

std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return "";
  size_t end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

bool ParseHex(const std::string& text, uint32_t& value) {
  if (text.empty() || text.size() > 8) return false;
  value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      return false;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return true;
}

std::string Hex(uint32_t value, int digits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
  return buffer;
}

int CellDigits(const MemoryRegion& region) { return static_cast<int>((region.width_bits + 3) / 4); }

std::string DefaultRevision(const DeviceInfo& device) {
  unsigned sum = 0;
  for (const char* p = device.name; *p; ++p) sum = sum * 31 + static_cast<unsigned char>(*p);
  char buffer[4];
  std::snprintf(buffer, sizeof buffer, "%02u", 1 + sum % 12);
  return buffer;
}

bool Failed(std::string& error, const std::string& what) {
  error = what;
  return false;
}

// The six sockets, all empty.
SimState EmptyState() {
  SimState state;
  for (const std::string& name : SocketNames()) {
    SocketState socket;
    socket.socket = name;
    state.sockets.push_back(socket);
  }
  return state;
}

// Where the reading of a state file stands between its lines.
struct StateReading {
  SimState state;
  std::vector<bool> seen = std::vector<bool>(SocketNames().size(), false);
  SocketState* current = nullptr;     // the socket of the last group header
  std::vector<MemoryRegion> regions;  // the memory regions of its device
  bool ended = false;                 // the end record was read
};

// A group header "[socket NAME]": the socket the lines after it describe.
bool TakeGroup(const std::string& line, StateReading& reading, std::string& error) {
  if (line.back() != ']') return Failed(error, "group header without ']'");
  std::string group = Trim(line.substr(1, line.size() - 2));
  if (group.rfind("socket ", 0) != 0 || !IsSocketName(Trim(group.substr(7))))
    return Failed(error, "unknown group [" + group + "]");
  reading.current = FindSocket(reading.state, Trim(group.substr(7)));
  size_t index = static_cast<size_t>(reading.current - reading.state.sockets.data());
  if (reading.seen[index])
    return Failed(error, "socket " + reading.current->socket + " given twice");
  reading.seen[index] = true;
  reading.regions.clear();
  return true;
}

// "device", "revision" and "protected" of the current socket.
bool TakeSocketKey(const std::string& key, const std::string& value, StateReading& reading,
                   std::string& error) {
  SocketState& socket = *reading.current;
  if (key == "device") {
    if (socket.device) return Failed(error, "device given twice");
    if (value.empty()) return true;
    const DeviceInfo* device = FindDevice(value);
    if (!device) return Failed(error, "unknown device '" + value + "'");
    InsertDevice(socket, *device);
    reading.regions = RegionsOf(*device);
    return true;
  }
  if (!socket.device) return Failed(error, key + " without a device");
  if (key == "revision") {
    if (value.size() != 2) return Failed(error, "revision must have two characters");
    socket.revision = value;
  } else if (value == "yes" || value == "1" || value == "true") {
    socket.code_protected = true;
  } else if (value == "no" || value == "0" || value == "false") {
    socket.code_protected = false;
  } else {
    return Failed(error, "protected must be yes or no");
  }
  return true;
}

// A memory line of the current socket's chip: "REGION INDEX = CELL CELL ...".
bool TakeMemoryLine(const std::string& key, const std::string& value, StateReading& reading,
                    std::string& error) {
  std::istringstream key_fields(key);
  std::string region_name, index_text, extra;
  key_fields >> region_name >> index_text;
  if (index_text.empty() || (key_fields >> extra))
    return Failed(error, "unknown key '" + key + "'");
  const SocketState& socket = *reading.current;
  if (!socket.device) return Failed(error, "memory line without a device");
  const std::vector<MemoryRegion>& regions = reading.regions;
  size_t r = 0;
  while (r < regions.size() && regions[r].name != region_name) ++r;
  if (r == regions.size())
    return Failed(error,
                  std::string(socket.device->name) + " has no memory region '" + region_name + "'");
  uint32_t index;
  if (!ParseHex(index_text, index)) return Failed(error, "bad cell index '" + index_text + "'");
  std::istringstream cells(value);
  std::string cell_text;
  std::vector<uint32_t>& memory = reading.current->memory[r];
  while (cells >> cell_text) {
    uint32_t cell;
    if (!ParseHex(cell_text, cell) || cell > regions[r].Erased())
      return Failed(error, "bad cell value '" + cell_text + "'");
    if (index >= memory.size())
      return Failed(error, region_name + " cell 0x" + Hex(index, 4) +
                               " lies beyond the memory of " + socket.device->name +
                               " (delete the memory lines when you put another chip in a socket)");
    memory[index++] = cell;
  }
  return true;
}

// One line, trimmed: a comment, the end record, a group header or an entry.
bool TakeStateLine(const std::string& line, StateReading& reading, std::string& error) {
  if (line.empty() || line[0] == ';' || line[0] == '#') return true;
  if (reading.ended) return Failed(error, std::string("text after the end record ") + kEndRecord);
  if (line == kEndRecord) {
    reading.ended = true;
    return true;
  }
  if (line[0] == '[') return TakeGroup(line, reading, error);
  size_t equals = line.find('=');
  if (equals == std::string::npos) return Failed(error, "expected \"key = value\"");
  if (!reading.current) return Failed(error, "entry before the first socket group");
  std::string key = Trim(line.substr(0, equals));
  std::string value = Trim(line.substr(equals + 1));
  if (key == "device" || key == "revision" || key == "protected")
    return TakeSocketKey(key, value, reading, error);
  return TakeMemoryLine(key, value, reading, error);
}

}  // namespace

const std::vector<std::string>& SocketNames() {
  static const std::vector<std::string> names = {"8", "14", "18", "28", "40", "ICSP"};
  return names;
}

bool IsSocketName(const std::string& text) {
  for (const std::string& name : SocketNames())
    if (name == text) return true;
  return false;
}

bool FitsSocket(const DeviceInfo& device, const std::string& socket) {
  if (socket == "ICSP") return true;
  int pins = std::stoi(socket);
  // The six-pin PIC10 parts come in an 8-pin DIP as well.
  return device.pins == pins || (pins == 8 && device.pins == 6);
}

void InsertDevice(SocketState& socket, const DeviceInfo& device) {
  socket.device = &device;
  socket.revision = DefaultRevision(device);
  EraseDevice(socket);
}

void EraseDevice(SocketState& socket) {
  socket.code_protected = false;
  socket.memory.clear();
  if (!socket.device) return;
  for (const MemoryRegion& region : RegionsOf(*socket.device))
    socket.memory.emplace_back(region.cells, region.Erased());
}

SimState DefaultState() {
  SimState state = EmptyState();
  const struct {
    const char* socket;
    const char* device;
  } defaults[] = {
      {"8", "PIC12F675"}, {"18", "PIC16F628A"}, {"28", "PIC18F2550"}, {"40", "PIC16F877A"}};
  for (const auto& entry : defaults)
    InsertDevice(*FindSocket(state, entry.socket), *FindDevice(entry.device));
  return state;
}

SocketState* FindSocket(SimState& state, const std::string& name) {
  for (SocketState& socket : state.sockets)
    if (socket.socket == name) return &socket;
  return nullptr;
}

std::string FormatState(const SimState& state) {
  std::string out =
      "; State of the vorlax simulator: one group per programmer socket.\n"
      "; To put another chip in a socket, change \"device\" and delete that socket's memory\n"
      "; lines (or run: vorlax --sim-insert NAME --SOCKET N). An empty device means no chip.\n"
      "; Memory lines: \"REGION INDEX = CELL ...\", 16 hexadecimal cells per line starting at\n"
      "; cell INDEX; lines that are completely erased are left out. The last line, [end],\n"
      "; shows that the file is whole: keep it there.\n";
  for (const SocketState& socket : state.sockets) {
    out += "\n[socket " + socket.socket + "]\n";
    out += "device = " + std::string(socket.device ? socket.device->name : "") + "\n";
    if (!socket.device) continue;
    out += "revision = " + socket.revision + "\n";
    out += std::string("protected = ") + (socket.code_protected ? "yes" : "no") + "\n";
    const std::vector<MemoryRegion> regions = RegionsOf(*socket.device);
    for (size_t r = 0; r < regions.size() && r < socket.memory.size(); ++r) {
      const MemoryRegion& region = regions[r];
      const std::vector<uint32_t>& cells = socket.memory[r];
      for (uint32_t row = 0; row < cells.size(); row += kRowCells) {
        uint32_t end = std::min<uint32_t>(row + kRowCells, static_cast<uint32_t>(cells.size()));
        bool erased = true;
        for (uint32_t i = row; i < end; ++i) erased = erased && cells[i] == region.Erased();
        if (erased) continue;
        out += region.name + " " + Hex(row, 4) + " =";
        for (uint32_t i = row; i < end; ++i) out += " " + Hex(cells[i], CellDigits(region));
        out += "\n";
      }
    }
  }
  return out + "\n" + kEndRecord + "\n";
}

bool ParseState(const std::string& text, SimState& state, std::string& error) {
  StateReading reading;
  reading.state = EmptyState();
  int line_number = 0;
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(line_number) + ": " + what;
    return false;
  };
  // Every line the simulator writes ends in a line feed: text without one at its end was cut
  // off, and its last line may be a shortened value that would parse.
  if (!text.empty() && text.back() != '\n') {
    line_number = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    return fail("cut off (no line feed at the end)");
  }
  std::istringstream in(text);
  std::string raw;
  while (std::getline(in, raw)) {
    ++line_number;
    std::string what;
    if (!TakeStateLine(Trim(raw), reading, what)) return fail(what);
  }
  // A file cut at a line boundary parses, but without the sockets that followed.
  if (!reading.ended) {
    ++line_number;
    return fail(std::string("cut off (no end record ") + kEndRecord + ")");
  }
  state = std::move(reading.state);
  return true;
}

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string NotRegular(const std::string& path) {
  return "state file '" + path + "' is not a regular file";
}

bool LockExclusive(int fd) {
  while (::flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) return false;
  return true;
}

// Makes every missing directory of an absolute path, private to the user as the XDG base
// directory rules ask.
bool MakeDirectories(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// $XDG_STATE_HOME when it is an absolute path (a relative one is to be ignored), else
// ~/.local/state; "" when there is no home directory.
std::string UserStateDirectory() {
  const char* xdg = std::getenv("XDG_STATE_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  std::string home;
  if (const char* env = std::getenv("HOME"); env && env[0] == '/') {
    home = env;
  } else if (const struct passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) {
    home = user->pw_dir;
  }
  if (home.empty() || home[0] != '/') return "";
  return home + "/.local/state";
}

// The names mkostemp gives the temporary files of a save: the state file's name, a dot and
// six letters or digits.
bool IsTemporaryName(const char* name, const std::string& state_name) {
  if (std::strncmp(name, state_name.c_str(), state_name.size()) != 0) return false;
  const char* suffix = name + state_name.size();
  if (suffix[0] != '.' || std::strlen(suffix) != 7) return false;
  for (const char* p = suffix + 1; *p; ++p)
    if (!std::isalnum(static_cast<unsigned char>(*p))) return false;
  return true;
}

// Removes the regular files of ours that saves of killed runs left beside the state file.
// Only the holder of the lock may: a run saving now holds it, and its file is not yet stale.
void RemoveStaleTemporaries(const std::string& state_path) {
  const size_t slash = state_path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : state_path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? state_path : state_path.substr(slash + 1);
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.c_str()), &::closedir);
  if (!dir) return;
  const int dir_fd = ::dirfd(dir.get());
  while (const struct dirent* entry = ::readdir(dir.get())) {
    if (!IsTemporaryName(entry->d_name, name)) continue;
    struct stat info;
    if (::fstatat(dir_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
      ::unlinkat(dir_fd, entry->d_name, 0);
  }
}

}  // namespace

bool LocateStateFile(std::string& path, std::string& error) {
  struct stat here;
  if (::lstat(kStateFileName, &here) == 0) {
    // By its full path, as every other place of the state file is named in messages.
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(kStateFileName, failed);
    path = failed ? kStateFileName : absolute.string();
    return true;
  }
  const std::string base = UserStateDirectory();
  if (base.empty()) {
    error = "no home directory for the state file (set HOME or XDG_STATE_HOME)";
    return false;
  }
  const std::string directory = base + "/vorlaxgui";
  if (!MakeDirectories(directory)) {
    error = "cannot make the state directory '" + directory + "'";
    return false;
  }
  path = directory + "/" + kStateFileName;
  return true;
}

bool StateFile::Open(const std::string& path, std::string& error) {
  path_ = path;
  for (;;) {
    struct stat at_path;
    if (::stat(path.c_str(), &at_path) == 0 && !S_ISREG(at_path.st_mode)) {
      error = NotRegular(path);
      return false;
    }
    // Non-blocking, so that a FIFO put there since the check cannot hang the open.
    vorlax::UniqueFd fd(
        ::open(path.c_str(), O_RDONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644));
    if (!fd.valid()) {
      error = errno == EISDIR ? NotRegular(path) : "cannot open state file '" + path + "'";
      return false;
    }
    struct stat held;
    if (::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode)) {
      error = NotRegular(path);
      return false;
    }
    if (!LockExclusive(fd.get())) {
      error = "cannot lock state file '" + path + "'";
      return false;
    }
    // The run that held the lock may have renamed a new file over this one: lock that instead.
    if (::stat(path.c_str(), &at_path) == 0 && SameFile(at_path, held)) {
      fd_ = std::move(fd);
      RemoveStaleTemporaries(path_);
      return true;
    }
  }
}

bool StateFile::Load(SimState& state, bool& created, std::string& error) {
  created = false;
  const std::string cannot_read = "cannot read state file '" + path_ + "'";
  if (!fd_.valid() || ::lseek(fd_.get(), 0, SEEK_SET) != 0) {
    error = cannot_read;
    return false;
  }
  std::string content;
  char buffer[8192];
  for (;;) {
    ssize_t n = ::read(fd_.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = cannot_read;
      return false;
    }
    if (n == 0) break;
    content.append(buffer, static_cast<size_t>(n));
  }
  // Every saved state holds at least its comment lines: an empty file was created just now.
  if (content.empty()) {
    state = DefaultState();
    created = true;
    return true;
  }
  std::string parse_error;
  if (!ParseState(content, state, parse_error)) {
    error = "state file '" + path_ + "' is corrupt, " + parse_error;
    return false;
  }
  return true;
}

bool StateFile::Save(const SimState& state, std::string& error) {
  std::string temp = path_ + ".XXXXXX";
  const std::string cannot_write = "cannot write state file '" + path_ + "'";
  vorlax::UniqueFd temp_fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (!temp_fd.valid()) {
    error = cannot_write;
    return false;
  }
  struct stat old_file;
  bool written = fd_.valid() && ::fstat(fd_.get(), &old_file) == 0 &&
                 ::fchmod(temp_fd.get(), old_file.st_mode & 07777) == 0 &&
                 WriteAll(temp_fd.get(), FormatState(state)) && ::fsync(temp_fd.get()) == 0 &&
                 LockExclusive(temp_fd.get());
  if (!written || ::rename(temp.c_str(), path_.c_str()) != 0) {
    error = written ? "cannot replace state file '" + path_ + "'" : cannot_write;
    ::unlink(temp.c_str());
    return false;
  }
  fd_ = std::move(temp_fd);
  return true;
}

}  // namespace vorlax_sim
