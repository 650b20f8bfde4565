// Test helper implementation: the binary runs through /bin/sh with redirections into files of
// the scratch directory, so output, errors and status are kept apart.
#include "sim_process.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "../support/files.h"

namespace sim_test {
namespace {

std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

}  // namespace

ScratchDir::ScratchDir() {
  std::random_device random;
  for (;;) {
    std::filesystem::path candidate = std::filesystem::temp_directory_path() /
                                      ("vorlax-sim-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate.string();
      return;
    }
  }
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

RunResult RunVorlax(const std::string& dir, const std::vector<std::string>& args,
                    const std::vector<std::string>& env, const std::string& input) {
  const std::string out_file = dir + "/.run-out";
  const std::string err_file = dir + "/.run-err";
  const std::string in_file = dir + "/.run-in";
  WriteFile(in_file, input);
  std::string command = "cd " + ShellQuote(dir) + " && env -u VORLAX_SIM_DELAY_MS "
                        "-u VORLAX_SIM_EXTRA_LINES -u VORLAX_SIM_FAULT -u VORLAX_SIM_ARGLOG";
  for (const std::string& entry : env) command += " " + ShellQuote(entry);
  // A run that hangs is killed after a generous while, so the test fails instead of hanging.
  command += " timeout -s KILL 120 " + ShellQuote(SIM_BINARY);
  for (const std::string& arg : args) command += " " + ShellQuote(arg);
  command += " <" + ShellQuote(in_file) + " >" + ShellQuote(out_file) + " 2>" +
             ShellQuote(err_file);
  int raw = std::system(command.c_str());
  RunResult result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = ReadFile(out_file);
  result.err = ReadFile(err_file);
  std::remove(out_file.c_str());
  std::remove(err_file.c_str());
  std::remove(in_file.c_str());
  return result;
}

void PlaceEmptyStateFile(const std::string& dir) { WriteFile(dir + "/vorlax-sim.ini", ""); }

std::string ReadFile(const std::string& path) { return test_support::ReadFile(path); }

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return lines;
}

std::vector<std::string> Messages(const std::string& text) {
  std::vector<std::string> messages;
  for (const std::string& line : Lines(text)) {
    if (!messages.empty() && line.rfind("  ", 0) == 0) messages.back() += " " + line.substr(2);
    else messages.push_back(line);
  }
  return messages;
}

std::string HexRecordLine(unsigned address, unsigned type, const std::vector<unsigned>& data) {
  std::vector<unsigned> bytes = {static_cast<unsigned>(data.size()), (address >> 8) & 0xFF,
                                 address & 0xFF, type};
  bytes.insert(bytes.end(), data.begin(), data.end());
  unsigned sum = 0;
  std::string line = ":";
  char digits[4];
  for (unsigned b : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", b & 0xFF);
    line += digits;
    sum += b;
  }
  std::snprintf(digits, sizeof digits, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
  return line + digits + "\n";
}

}  // namespace sim_test
