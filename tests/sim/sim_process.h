// Test helper: runs the built vorlax binary as a process in a scratch directory and collects
// its standard output, standard error and exit status.
#pragma once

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
// standard input.
RunResult RunVorlax(const std::string& dir, const std::vector<std::string>& args,
                    const std::vector<std::string>& env = {}, const std::string& input = "");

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
