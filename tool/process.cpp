// SPDX-License-Identifier: GPL-2.0-or-later
// The process facility: program lookup, starting children with captured streams or detached,
// collecting them, and the buffered non-blocking reading of their output. Everything here runs
// on the one thread; only the SIGCHLD handler (tool/child_signals.cpp) runs beside it.
// Not g_find_program_in_path: it passes an empty file, and searches where PATH is empty or unset.
#include "tool/process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <glib.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/text.h"
#include "storage/unique_fd.h"
#include "tool/child_signals.h"

namespace vorlax {
namespace {

// The read end of a pipe in non-blocking mode with a buffer in front of it. Filling takes
// whatever the pipe holds at that moment and never waits.
class OutputBuffer {
 public:
  static constexpr size_t kCapacity = 256 * 1024;
  // A larger pipe lets a fast writer hand over more per wake-up (best effort: the system may
  // refuse the size).
  static constexpr int kPipeSize = 1024 * 1024;

  explicit OutputBuffer(int fd) : fd_(fd), data_(new char[kCapacity]) {
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    fcntl(fd, F_SETPIPE_SZ, kPipeSize);
  }

  int fd() const { return fd_.get(); }
  size_t size() const { return end_ - begin_; }
  const char* data() const { return data_.get() + begin_; }
  // End-of-file was seen on the pipe (bytes may still be buffered).
  bool at_end() const { return at_end_; }
  // End-of-file seen and every buffered byte taken.
  bool exhausted() const { return at_end_ && size() == 0; }

  void Fill() {
    while (!at_end_) {
      if (end_ == kCapacity) {
        if (begin_ == 0) return;  // full
        memmove(data_.get(), data_.get() + begin_, size());
        end_ -= begin_;
        begin_ = 0;
      }
      ssize_t n = read(fd_.get(), data_.get() + end_, kCapacity - end_);
      if (n > 0) {
        end_ += static_cast<size_t>(n);
      } else if (n == 0) {
        at_end_ = true;
      } else if (errno == EINTR) {
        continue;
      } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
        return;
      } else {
        at_end_ = true;  // a broken pipe reads as its end
      }
    }
  }

  void Consume(size_t count) {
    begin_ += count;
    if (begin_ == end_) begin_ = end_ = 0;
  }

 private:
  UniqueFd fd_;
  std::unique_ptr<char[]> data_;
  size_t begin_ = 0;
  size_t end_ = 0;
  bool at_end_ = false;
};

bool PassesCheck(const std::string& system_path) {
  struct stat st;
  return stat(system_path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && st.st_size > 0 &&
         access(system_path.c_str(), X_OK) == 0;
}

// The candidates for a program name without "/" along PATH, in order. False when PATH is unset.
bool PathCandidates(const std::string& system_name, std::vector<std::string>& candidates) {
  const char* path = getenv("PATH");
  if (!path) return false;
  std::string entries(path);
  size_t start = 0;
  while (start <= entries.size()) {
    size_t colon = entries.find(':', start);
    if (colon == std::string::npos) colon = entries.size();
    std::string entry = entries.substr(start, colon - start);
    if (!entry.empty()) {
      if (entry.back() != '/') entry += '/';
      candidates.push_back(entry + system_name);
    }
    start = colon + 1;
  }
  return true;
}

// Everything the child needs, prepared before the fork: after it only async-signal-safe calls
// are allowed.
struct ExecPlan {
  std::string directory;          // system encoding; "" = stay where we are
  std::string file;               // the file that passed the lookup's check
  std::vector<std::string> args;  // argv[0] is the program text itself
  std::vector<char*> argv;        // null-terminated views of `args`
  // A captured run gets a process group of its own, so that ending a tool on our own
  // termination also ends what it started (a shell script's children hold its pipes).
  bool own_process_group = false;
  // The controlling terminal when we hold its foreground: the child's group takes it over, so
  // that a tool can read from the terminal instead of being stopped by SIGTTIN.
  int terminal_fd = -1;
  // Write end of a close-on-exec pipe: a failed exec writes its errno there.
  int exec_error_fd = -1;
};

// Runs in the child after GLib has connected the streams and marked every other descriptor
// close-on-exec. The program is executed here rather than by GLib because GLib hands a file it
// cannot execute to /bin/sh, which would run garbage and print its complaints; a program that
// cannot be executed ends with status 1 and without output, and its errno reaches the parent.
void ExecInChild(gpointer data) {
  const ExecPlan* plan = static_cast<const ExecPlan*>(data);
  if (plan->own_process_group) setpgid(0, 0);
  if (plan->terminal_fd >= 0) {
    // As a shell does: a background group takes the foreground with SIGTTOU ignored.
    struct sigaction ignore = {};
    struct sigaction previous = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGTTOU, &ignore, &previous);
    tcsetpgrp(plan->terminal_fd, getpid());
    sigaction(SIGTTOU, &previous, nullptr);
  }
  if (!plan->directory.empty() && chdir(plan->directory.c_str()) != 0) {
    // a failing change of directory leaves the child where it is
  }
  // The file that passed the check, not a search of PATH again: that would start an earlier
  // entry that failed it (an empty "vorlax" gives "Exec format error").
  execv(plan->file.c_str(), plan->argv.data());
  const int failure = errno;
  if (plan->exec_error_fd >= 0) {
    ssize_t ignored = write(plan->exec_error_fd, &failure, sizeof failure);
    (void)ignored;
  }
  _exit(1);
}

// What the hand-overs of the terminal leave for the next run: whether we ever handed it over,
// and its modes from before the last hand-over, put back whenever we take it back (a tool that
// left it raw, or without echo, leaves it so for no one after it).
struct TerminalHandOver {
  bool handed = false;
  bool modes_saved = false;
  struct termios modes = {};
};

TerminalHandOver& HandOver() {
  static TerminalHandOver hand_over;
  return hand_over;
}

void SaveTerminalModes(int tty) { HandOver().modes_saved = tcgetattr(tty, &HandOver().modes) == 0; }

bool GroupGone(pid_t group) { return group <= 0 || (kill(-group, 0) != 0 && errno == ESRCH); }

// Takes the foreground of `tty` for our own group, with SIGTTOU ignored (we are in the
// background until then), and puts the saved modes back.
void TakeTerminalBack(int tty) {
  struct sigaction ignore = {};
  struct sigaction previous = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGTTOU, &ignore, &previous);
  tcsetpgrp(tty, getpgrp());
  if (HandOver().modes_saved) tcsetattr(tty, TCSADRAIN, &HandOver().modes);
  sigaction(SIGTTOU, &previous, nullptr);
}

// Before a run: a foreground that we handed over and whose group has gone since (a process of
// an earlier tool took it for a group of its own and ended after that run) is ours again.
void TakeBackAbandonedTerminal() {
  if (!HandOver().handed) return;
  UniqueFd tty(open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
  if (tty.get() < 0) return;
  const pid_t foreground = tcgetpgrp(tty.get());
  if (foreground != getpgrp() && GroupGone(foreground)) TakeTerminalBack(tty.get());
}

// Whether a live member of `group` descends from this process (a process of a tool that made a
// group of its own), from the parents in /proc.
bool GroupDescendsFromUs(pid_t group);

// A job-control stop signal (SIGTSTP, SIGTTIN, SIGTTOU) pending for `pid` and not acted on, from
// /proc; 0 when there is none.
int PendingJobControlStop(pid_t pid);

// Whether a member of `group` other than `leader` is stopped, from /proc.
bool GroupMemberStopped(pid_t group, pid_t leader);

// The controlling terminal, opened, when our process group holds its foreground; else -1.
int ForegroundTerminal() {
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  if (tcgetpgrp(fd) != getpgrp()) {
    close(fd);
    return -1;
  }
  return fd;
}

std::string SystemErrorText(int error_number) {
  // g_strerror gives UTF-8, as the program's text is.
  return g_strerror(error_number);
}

// The lookup: the file to start (the text itself when it holds a "/", else the first PATH
// candidate), which must pass the check. False when none does.
bool LookUp(const std::string& system_program, std::string& file) {
  std::vector<std::string> candidates;
  if (system_program.find('/') != std::string::npos) {
    candidates.push_back(system_program);
  } else if (!PathCandidates(system_program, candidates)) {
    return false;
  }
  for (std::string& candidate : candidates) {
    if (PassesCheck(candidate)) {
      file = std::move(candidate);
      return true;
    }
  }
  return false;
}

bool PrepareStart(const std::string& program, const CommandLine& params,
                  const std::string& directory, ExecPlan& plan) {
  if (!LookUp(program, plan.file)) return false;
  plan.args.push_back(program);
  for (std::string& arg : params.Arguments()) plan.args.push_back(std::move(arg));
  if (!directory.empty()) plan.directory = directory;
  for (std::string& arg : plan.args) plan.argv.push_back(arg.data());
  plan.argv.push_back(nullptr);
  return true;
}

// Forks the child that runs ExecInChild, with the streams of `options` on pipes. Returns 0, or
// the errno of what failed: only the pipes or the fork can fail here.
int SpawnCaptured(ExecPlan& plan, int options, GPid& pid, int& output_fd, int& error_fd) {
  g_autoptr(GError) error = nullptr;
  const auto flags =
      static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_CHILD_INHERITS_STDIN);
  if (g_spawn_async_with_pipes(nullptr, plan.argv.data(), nullptr, flags, ExecInChild, &plan, &pid,
                               nullptr, (options & kCaptureOutput) != 0 ? &output_fd : nullptr,
                               (options & kCaptureErrors) != 0 ? &error_fd : nullptr, &error)) {
    return 0;
  }
  int error_number = EAGAIN;
  if (error && error->domain == G_SPAWN_ERROR) {
    if (error->code == G_SPAWN_ERROR_NOMEM) error_number = ENOMEM;
    if (error->code == G_SPAWN_ERROR_MFILE) error_number = EMFILE;
  }
  if (errno == EMFILE || errno == ENFILE) error_number = errno;
  return error_number;
}

// What the child wrote into the exec-error pipe once our copy of its write end is closed: 0
// when the pipe ended empty (the program runs), else the errno of the failed exec.
int ReadExecError(int read_end) {
  int exec_errno = 0;
  ssize_t got;
  while ((got = read(read_end, &exec_errno, sizeof exec_errno)) < 0 && errno == EINTR) {
  }
  return got == static_cast<ssize_t>(sizeof exec_errno) ? exec_errno : 0;
}

}  // namespace

class ChildProcess {
 public:
  // The process id stays ours until the child is collected: every signal to it or its group
  // is sent before that, or checked first.
  explicit ChildProcess(pid_t child_pid) : pid(child_pid) {
    // Readable once the child has ended, in the reading loop's poll. Without one (a kernel
    // before 5.3, no descriptor left) the SIGCHLD notice wakes the loop instead.
    // (The system call itself: glibc's declaration of pidfd_open lacks C linkage in C++.)
    exit_fd.reset(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() {
    ReturnTerminal();
    if (!Collect()) CollectWhenEnded(pid);
  }

  // Collects the child once it has ended; true from then on. Waits for the end only when told.
  bool Collect(bool wait = false) {
    if (ended) return true;
    int status = 0;
    pid_t collected;
    while ((collected = waitpid(pid, &status, wait ? 0 : WNOHANG)) < 0 && errno == EINTR) {
    }
    if (collected == 0) return false;
    // Anything but our child's status (ECHILD): it is not ours to wait for or signal any more.
    if (collected == pid) end_signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    ended = true;
    exit_fd.reset();
    return true;
  }

  // The signal of a stop not taken yet, or 0. Job control stops the whole group, and the child
  // may be unable to stop with it: a shell that started a program with vfork waits, and cannot
  // stop, until that program has executed, which it never does when it was stopped before (so
  // dash and posix_spawn start programs). Only a stopped member then tells of the stop, and the
  // child holds the stop signal pending: that is taken as the child's stop.
  int TakeStop() {
    if (ended) return 0;
    siginfo_t stop = {};
    if (waitid(P_PID, static_cast<id_t>(pid), &stop, WSTOPPED | WNOHANG) != 0) return 0;
    if (stop.si_pid != 0) return stop.si_status;
    const int pending = PendingJobControlStop(pid);
    return pending != 0 && GroupMemberStopped(pid, pid) ? pending : 0;
  }

  // Gives the child's group the foreground of `tty` (ours, opened), as a shell does: we stay
  // out of the way of SIGTTOU until the foreground is ours again, as a write of ours to the
  // terminal would otherwise stop us.
  void HandTerminal(UniqueFd tty) {
    if (terminal.get() < 0) {
      HandOver().handed = true;
      if (tcgetpgrp(tty.get()) == getpgrp()) SaveTerminalModes(tty.get());
      struct sigaction ignore = {};
      ignore.sa_handler = SIG_IGN;
      sigemptyset(&ignore.sa_mask);
      sigaction(SIGTTOU, &ignore, &saved_ttou);
      terminal = std::move(tty);
    }
    tcsetpgrp(terminal.get(), pid);
  }

  // Takes the terminal's foreground back for our own group (with SIGTTOU ignored, as we are in
  // the background while the child's group holds it), with the modes from before the hand-over,
  // and ends the hand-over. Only from the child's group, a group that is gone, or one that a
  // process of the tool made: a shell that took the foreground meanwhile (our job was stopped)
  // keeps it.
  void ReturnTerminal() {
    if (terminal.get() < 0) return;
    const pid_t foreground = tcgetpgrp(terminal.get());
    if (foreground == getpgrp() || foreground == pid || GroupGone(foreground) ||
        GroupDescendsFromUs(foreground))
      TakeTerminalBack(terminal.get());
    sigaction(SIGTTOU, &saved_ttou, nullptr);
    terminal.reset();
  }

  const pid_t pid;
  UniqueFd exit_fd;
  bool ended = false;  // collected
  int end_signal = 0;  // the signal that ended it, 0 when it exited (set with `ended`)
  std::unique_ptr<OutputBuffer> output;  // present when standard output is captured
  std::unique_ptr<OutputBuffer> errors;  // present when standard error is captured
  UniqueFd terminal{-1};                 // the terminal whose foreground the child's group has
  struct sigaction saved_ttou = {};      // our SIGTTOU action from before the hand-over
};

void ChildProcessDeleter::operator()(ChildProcess* child) const { delete child; }

bool ProgramFound(const std::string& program) {
  std::string file;
  return LookUp(program, file);
}

std::string ToolExecutablePath(const std::string& tool_directory) {
  if (tool_directory.empty()) return "vorlax";
  if (tool_directory.back() == '/') return tool_directory + "vorlax";
  return tool_directory + "/vorlax";
}

namespace {

// The handle of a child just forked: its process group made from this side too (so that the
// group exists before anyone signals it; fails harmlessly once the child has executed its
// program), its pipes, and the terminal's foreground (whichever side comes first).
ChildHandle AdoptChild(pid_t pid, int output_fd, int error_fd, UniqueFd terminal) {
  setpgid(pid, pid);
  ChildHandle child(new ChildProcess(pid));
  if (output_fd >= 0) child->output = std::make_unique<OutputBuffer>(output_fd);
  if (error_fd >= 0) child->errors = std::make_unique<OutputBuffer>(error_fd);
  if (terminal.get() >= 0) child->HandTerminal(std::move(terminal));
  return child;
}

}  // namespace

ChildHandle StartProgram(const std::string& program, const CommandLine& params,
                         const std::string& directory, int options, StartFailure* failure) {
  auto fail = [failure](bool not_found, int error_number) -> ChildHandle {
    if (failure) {
      failure->not_found = not_found;
      failure->reason = not_found ? std::string() : SystemErrorText(error_number);
    }
    return nullptr;
  };
  ExecPlan plan;
  if (!PrepareStart(program, params, directory, plan)) return fail(true, 0);
  plan.own_process_group = true;
  if (const int error_number = WatchChildSignals()) return fail(false, error_number);
  int exec_error[2];
  if (pipe2(exec_error, O_CLOEXEC) != 0) return fail(false, errno);
  UniqueFd exec_error_read(exec_error[0]);
  UniqueFd exec_error_write(exec_error[1]);
  plan.exec_error_fd = exec_error_write.get();
  TakeBackAbandonedTerminal();
  UniqueFd terminal(ForegroundTerminal());
  plan.terminal_fd = terminal.get();
  // The modes to put back when the terminal is ours again, while it is still ours alone.
  if (terminal.get() >= 0) SaveTerminalModes(terminal.get());

  GPid pid = -1;
  int output_fd = -1;
  int error_fd = -1;
  if (const int error_number = SpawnCaptured(plan, options, pid, output_fd, error_fd))
    return fail(false, error_number);
  ChildHandle child = AdoptChild(pid, output_fd, error_fd, std::move(terminal));
  // The child's copy of the write end closes at exec: end-of-file then, errno on a failure.
  exec_error_write.reset();
  if (const int exec_errno = ReadExecError(exec_error_read.get())) {
    child->Collect(true);  // it ends at once, with status 1
    return fail(false, exec_errno);
  }
  return child;
}

namespace {

bool SpawnDetached(const std::string& program, const CommandLine& params,
                   const std::string& directory, StartFailure& failure) {
  ExecPlan plan;
  if (!PrepareStart(program, params, directory, plan)) {
    failure.not_found = true;
    return false;
  }
  g_autoptr(GError) error = nullptr;
  // Without G_SPAWN_DO_NOT_REAP_CHILD GLib forks through an intermediate child that it
  // collects before returning: the program is orphaned at once and never becomes our zombie.
  if (!g_spawn_async_with_pipes(nullptr, plan.argv.data(), nullptr, G_SPAWN_CHILD_INHERITS_STDIN,
                                ExecInChild, &plan, nullptr, nullptr, nullptr, nullptr, &error)) {
    failure.reason = error ? std::string(error->message) : SystemErrorText(EAGAIN);
    return false;
  }
  return true;
}

OutputBuffer* StreamBuffer(const ChildProcess& child, Stream stream) {
  return stream == Stream::kOutput ? child.output.get() : child.errors.get();
}

// Whether a process in process group `group` other than `except` is there (a collected leader
// is not), and stopped by a signal when `stopped` is set: a scan of /proc, as no system call
// answers it without sending a signal. Without /proc it answers `unknown`.
bool GroupMemberFound(pid_t group, bool stopped, pid_t except, bool unknown) {
  GDir* proc = g_dir_open("/proc", 0, nullptr);
  if (!proc) return unknown;
  bool found = false;
  while (const gchar* name = g_dir_read_name(proc)) {
    if (name[0] < '0' || name[0] > '9') continue;
    if (except > 0 && atoi(name) == except) continue;
    std::string path = std::string("/proc/") + name + "/stat";
    g_autofree gchar* stat = nullptr;
    if (!g_file_get_contents(path.c_str(), &stat, nullptr, nullptr)) continue;
    // The fields after the command name (which may hold anything) are: state ppid pgrp.
    const char* paren = strrchr(stat, ')');
    char state = 0;
    int parent = 0;
    int process_group = 0;
    if (paren && sscanf(paren + 1, " %c %d %d", &state, &parent, &process_group) == 3 &&
        process_group == group && (!stopped || state == 'T')) {
      found = true;
    }
    if (found) break;
  }
  g_dir_close(proc);
  return found;
}

// Whether any process other than a collected leader is in process group `group`.
bool ProcessGroupHasMembers(pid_t group) {
  return GroupMemberFound(group, false, 0, true);  // cannot tell: assume someone is there
}

bool GroupMemberStopped(pid_t group, pid_t leader) {
  return GroupMemberFound(group, true, leader, false);
}

int PendingJobControlStop(pid_t pid) {
  std::string path = "/proc/" + std::to_string(pid) + "/status";
  g_autofree gchar* status = nullptr;
  if (!g_file_get_contents(path.c_str(), &status, nullptr, nullptr)) return 0;
  // The signals pending for the thread and for the process, as hexadecimal masks.
  unsigned long long pending = 0;
  for (const char* field : {"\nSigPnd:", "\nShdPnd:"}) {
    const char* at = strstr(status, field);
    if (at) pending |= g_ascii_strtoull(at + strlen(field), nullptr, 16);
  }
  for (int stop_signal : {SIGTSTP, SIGTTIN, SIGTTOU}) {
    if (pending & (1ULL << (stop_signal - 1))) return stop_signal;
  }
  return 0;
}

}  // namespace

namespace {

// The parent and process group of a process, from /proc; false when it is gone.
bool ParentAndGroup(pid_t pid, pid_t& parent, pid_t& group) {
  std::string path = "/proc/" + std::to_string(pid) + "/stat";
  g_autofree gchar* stat = nullptr;
  if (!g_file_get_contents(path.c_str(), &stat, nullptr, nullptr)) return false;
  const char* paren = strrchr(stat, ')');
  char state = 0;
  int parent_id = 0;
  int group_id = 0;
  const bool read =
      paren && sscanf(paren + 1, " %c %d %d", &state, &parent_id, &group_id) == 3 && state != 'Z';
  parent = parent_id;
  group = group_id;
  return read;
}

bool GroupDescendsFromUs(pid_t group) {
  if (group <= 0) return false;
  GDir* proc = g_dir_open("/proc", 0, nullptr);
  if (!proc) return false;
  bool descends = false;
  const pid_t us = getpid();
  while (const gchar* name = g_dir_read_name(proc)) {
    if (name[0] < '0' || name[0] > '9') continue;
    pid_t parent = 0;
    pid_t member_group = 0;
    if (!ParentAndGroup(atoi(name), parent, member_group) || member_group != group) continue;
    // Up the parents to us (or to the first one that is not ours: init, a subreaper).
    for (int depth = 0; depth < 64 && parent > 1 && !descends; ++depth) {
      if (parent == us) descends = true;
      pid_t next = 0;
      pid_t ignored = 0;
      if (!ParentAndGroup(parent, next, ignored)) break;
      parent = next;
    }
    if (descends) break;
  }
  g_dir_close(proc);
  return descends;
}

}  // namespace

bool StartDetached(const std::string& program, const CommandLine& params,
                   const std::string& directory, StartFailure* failure) {
  StartFailure why;
  const bool started = SpawnDetached(program, params, directory, why);
  if (failure) *failure = why;
  return started;
}

int StreamFd(const ChildProcess& child, Stream stream) {
  const OutputBuffer* buffer = StreamBuffer(child, stream);
  return buffer && !buffer->at_end() ? buffer->fd() : -1;
}

size_t TakeAvailable(ChildProcess& child, Stream stream, std::string& out) {
  OutputBuffer* buffer = StreamBuffer(child, stream);
  if (!buffer) return 0;
  buffer->Fill();
  const size_t size = buffer->size();
  out.append(buffer->data(), size);
  buffer->Consume(size);
  return size;
}

bool StreamAtEnd(const ChildProcess& child, Stream stream) {
  const OutputBuffer* buffer = StreamBuffer(child, stream);
  return !buffer || buffer->exhausted();
}

int ExitFd(const ChildProcess& child) { return child.exit_fd.get(); }

int TakeStopSignal(ChildProcess& child) { return child.TakeStop(); }

bool ContinueInForeground(ChildProcess& child) {
  UniqueFd opened(-1);
  int tty = child.terminal.get();
  if (tty < 0) {
    opened.reset(open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    tty = opened.get();
  }
  if (tty >= 0) {
    const pid_t foreground = tcgetpgrp(tty);
    if (foreground != getpgrp() && foreground != child.pid) return false;
    if (foreground != child.pid) child.HandTerminal(std::move(opened));
  }
  return SignalGroup(child, SIGCONT);
}

bool HasExited(ChildProcess& child) { return child.Collect(); }

int EndSignal(ChildProcess& child) { return child.ended ? child.end_signal : 0; }

bool SignalGroup(ChildProcess& child, int signal_number) {
  // Until it is collected, the child holds its process id, so the group cannot be another's.
  // Afterwards the id stays taken only while members of the group are left.
  if (child.ended && !ProcessGroupHasMembers(child.pid)) return false;
  return kill(-child.pid, signal_number) == 0;
}

bool GroupHasMembers(ChildProcess& child) {
  if (!HasExited(child)) return true;
  return ProcessGroupHasMembers(child.pid);
}

void ReturnTerminal(ChildProcess& child) { child.ReturnTerminal(); }

}  // namespace vorlax
