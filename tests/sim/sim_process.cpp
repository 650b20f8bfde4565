// SPDX-License-Identifier: GPL-2.0-or-later
// Test helper implementation: the binary runs through /bin/sh with redirections into files of
// the scratch directory, so output, errors and status are kept apart.
#include "sim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "../support/files.h"

namespace sim_test {
namespace {

// Inside single quotes the shell takes every character as it stands, except the single quote
// itself. That one closes the quoting, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'. Empty text becomes '', which keeps an empty argument from vanishing.
std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

// The simulator and its arguments as execv takes them.
struct ExecArguments {
  explicit ExecArguments(const std::vector<std::string>& args) : text{SIM_BINARY} {
    // All strings must be in place before their addresses are taken, since a growing vector moves
    // them. For the same reason text must not change afterwards.
    text.insert(text.end(), args.begin(), args.end());
    for (std::string& arg : text) pointers.push_back(arg.data());
    // execv finds the end of the arguments by this null pointer.
    pointers.push_back(nullptr);
  }
  std::vector<std::string> text;
  std::vector<char*> pointers;
};

}  // namespace

ScratchDir::ScratchDir() {
  std::random_device random;
  for (;;) {
    std::filesystem::path candidate =
        std::filesystem::temp_directory_path() / ("vorlax-sim-test-" + std::to_string(random()));
    // False means that the name is already taken, and the loop draws another number. Any other
    // failure throws, so the loop does not spin on an unwritable directory.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate.string();
      return;
    }
  }
}

ScratchDir::~ScratchDir() {
  // With an error code remove_all reports a failed removal there instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

RunResult RunVorlax(const std::string& dir, const std::vector<std::string>& args,
                    const std::vector<std::string>& env, const std::string& input) {
  RunOptions options;
  options.env = env;
  options.input = input;
  return RunVorlaxWith(dir, args, options);
}

RunResult RunVorlaxWith(const std::string& dir, const std::vector<std::string>& args,
                        const RunOptions& options) {
  // Beside the directory, so that a test sees in it only what the simulator made.
  const std::string files = dir + ".run";
  // The names depend on dir alone, so two runs in the same directory must not overlap. The shell
  // opens them after its cd, so dir has to be an absolute path.
  const std::string out_file = files + "-out";
  const std::string err_file = files + "-err";
  const std::string in_file = files + "-in";
  // Written even for empty input: the program then meets the end of its input at once instead of
  // reading the test's own.
  WriteFile(in_file, options.input);
  std::string command = "cd " + ShellQuote(dir) +
                        " && env -u VORLAX_SIM_DELAY_MS "
                        "-u VORLAX_SIM_EXTRA_LINES -u VORLAX_SIM_FAULT -u VORLAX_SIM_ARGLOG "
                        "-u XDG_STATE_HOME";
  // env takes its -u options first and then the assignments, so an entry here can set a knob again
  // that was just cleared.
  for (const std::string& entry : options.env) command += " " + ShellQuote(entry);
  // A run that hangs is killed after a generous while, so the test fails instead of hanging.
  command += " timeout -s KILL 120";
  // The wrapper stands inside the timeout and before the program, so it has to run the words that
  // follow it as a command.
  for (const std::string& word : options.wrapper) command += " " + ShellQuote(word);
  command += " " + ShellQuote(options.program);
  for (const std::string& arg : args) command += " " + ShellQuote(arg);
  // The order of the redirections counts: "2>&1" copies standard output as it is at that point, so
  // it must follow the redirection into the file.
  command += " <" + ShellQuote(in_file) + " >" + ShellQuote(out_file) + " 2>" +
             (options.merge_streams ? "&1" : ShellQuote(err_file));
  int raw = std::system(command.c_str());
  RunResult result;
  // -1 stands for a shell that did not exit normally, a value no exit status can have.
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = ReadFile(out_file);
  result.err = ReadFile(err_file);
  std::remove(out_file.c_str());
  std::remove(err_file.c_str());
  std::remove(in_file.c_str());
  return result;
}

pid_t StartVorlax(const std::string& dir, const std::vector<std::string>& args,
                  const std::string& log_prefix, const std::string& state_home) {
  ExecArguments argv(args);
  pid_t pid = fork();
  // Covers the parent and a failed fork, which gives -1. Waiting for the process is left to the
  // caller.
  if (pid != 0) return pid;
  if (state_home.empty())
    unsetenv("XDG_STATE_HOME");
  else
    setenv("XDG_STATE_HOME", state_home.c_str(), 1);
  int in = open("/dev/null", O_RDONLY);
  // Opened before the chdir below, so a relative log_prefix counts from the caller's directory,
  // not from dir. Logs of an earlier run under the same prefix are emptied.
  int out = open((log_prefix + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int err = open((log_prefix + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(127);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  execv(SIM_BINARY, argv.pointers.data());
  // Reached only when execv fails. _exit skips the exit handlers and unflushed buffers that the
  // child inherited from the test process.
  _exit(127);
}

void PlaceEmptyStateFile(const std::string& dir) { WriteFile(dir + "/vorlax-sim.ini", ""); }

std::string RunVorlaxInTerminal(const std::string& dir, const std::vector<std::string>& args,
                                const std::vector<std::string>& answers) {
  // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test process
  // itself.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return "(no pseudo-terminal)";
  const std::string slave = ptsname(master);
  ExecArguments argv(args);
  const pid_t pid = fork();
  if (pid == 0) {
    // A session of its own, whose controlling terminal the pseudo-terminal becomes.
    setsid();
    // Opened without O_NOCTTY by a session leader that has no terminal yet, which is what makes it
    // the controlling one. The setsid must therefore come first.
    const int tty = open(slave.c_str(), O_RDWR);
    if (tty < 0 || chdir(dir.c_str()) != 0) _exit(127);
    for (int fd = 0; fd < 3; ++fd) dup2(tty, fd);
    for (const char* knob : {"VORLAX_SIM_DELAY_MS", "VORLAX_SIM_EXTRA_LINES", "VORLAX_SIM_FAULT",
                             "VORLAX_SIM_ARGLOG", "XDG_STATE_HOME"})
      unsetenv(knob);
    execv(SIM_BINARY, argv.pointers.data());
    _exit(127);
  }
  std::string shown;
  size_t answered = 0;
  size_t length_at_answer = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    // The length check keeps one prompt from being answered twice: after an answer at 20
    // characters, the next waits until more than 20 have arrived and the last is a blank again.
    if (answered < answers.size() && shown.size() > length_at_answer && shown.back() == ' ') {
      const std::string& answer = answers[answered++];
      if (write(master, answer.data(), answer.size()) != static_cast<ssize_t>(answer.size())) break;
      length_at_answer = shown.size();
    }
    pollfd fd = {master, POLLIN, 0};
    // The wait is at most 100 ms, so a silent program cannot hold the loop past its deadline.
    if (poll(&fd, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // EIO: the program and its terminal are gone
    shown.append(buffer, static_cast<size_t>(n));
  }
  close(master);
  // Ends a program that is still running at the deadline. One that has already exited keeps its
  // pid until waitpid collects it, so the signal cannot hit another process.
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  std::string text;
  // The terminal sends each line feed as "\r\n". Only a carriage return right before a line feed
  // is dropped; others stay visible to the test.
  for (size_t i = 0; i < shown.size(); ++i)
    if (!(shown[i] == '\r' && i + 1 < shown.size() && shown[i + 1] == '\n')) text += shown[i];
  return text;
}

std::string ReadFile(const std::string& path) { return test_support::ReadFile(path); }

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

// A final line feed adds no empty line, while empty lines between others are kept: "a\n\nb\n"
// gives "a", "" and "b". Empty text gives no lines at all.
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
    // An indented line with no message before it starts one of its own and keeps its blanks.
    // Otherwise exactly two are cut, so "Error: no" and "  chip" join to "Error: no chip".
    if (!messages.empty() && line.rfind("  ", 0) == 0)
      messages.back() += " " + line.substr(2);
    else
      messages.push_back(line);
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
  // The checksum brings the sum of all bytes to zero modulo 256. For 02 00 00 04 00 30 the sum is
  // 0x36 and the checksum 0xCA. The outer mask turns the 0x100 of a zero sum into 00.
  std::snprintf(digits, sizeof digits, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
  return line + digits + "\n";
}

}  // namespace sim_test
