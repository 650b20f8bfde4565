// SPDX-License-Identifier: GPL-2.0-or-later
// Test helper: runs the built vorlax binary as a process in a scratch directory and collects
// its standard output, standard error and exit status.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace sim_test {

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

// A fresh empty directory under the system's temporary directory, removed on destruction.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Runs vorlax with the arguments inside dir. env holds "NAME=value" entries; input is fed to
// standard input. The knobs and XDG_STATE_HOME are unset unless env sets them.
RunResult RunVorlax(const std::string& dir, const std::vector<std::string>& args,
                    const std::vector<std::string>& env = {}, const std::string& input = "");

struct RunOptions {
  std::vector<std::string> env;
  std::string input;
  std::string program = SIM_BINARY;
  std::vector<std::string> wrapper;  // words before the program, e.g. setpriv and its options
  bool merge_streams = false;        // standard error into standard output, as in a terminal
};
RunResult RunVorlaxWith(const std::string& dir, const std::vector<std::string>& args,
                        const RunOptions& options);

// Runs vorlax inside dir with a pseudo-terminal as its standard input, output and error, types
// the answers into it (a "\x04" at the start of a line ends the input as Ctrl-D does), and
// returns what the terminal shows, line ends as "\n".
// Each answer is typed once the next prompt shows (the output has grown and ends in a blank).
std::string RunVorlaxInTerminal(const std::string& dir, const std::vector<std::string>& args,
                                const std::vector<std::string>& answers);

// Starts vorlax in dir without waiting for it, its output and errors going to files under
// log_prefix (".out", ".err"), with state_home as its XDG state directory ("": unset).
pid_t StartVorlax(const std::string& dir, const std::vector<std::string>& args,
                  const std::string& log_prefix, const std::string& state_home = "");

// Puts an empty "vorlax-sim.ini" into dir, as the demo does: a run there keeps its state in it
// (an empty file stands for the defaults) instead of in the user's state directory.
void PlaceEmptyStateFile(const std::string& dir);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);

// Lines of a text, split at "\n" (a final line without "\n" is kept).
std::vector<std::string> Lines(const std::string& text);

// The messages of a stream: each starts a line, and the lines indented by two blanks that
// follow it continue it (joined here with a blank).
std::vector<std::string> Messages(const std::string& text);

// An Intel HEX record with its checksum, written independently of the simulator's writer.
std::string HexRecordLine(unsigned address, unsigned type, const std::vector<unsigned>& data);

}  // namespace sim_test
