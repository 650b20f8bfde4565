// The process facility: program lookup, starting children with captured streams or detached,
// collecting them as soon as they end, and the buffered non-blocking reading of their output.
#include "tool/process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <glib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <mutex>

#include "app/text.h"
#include "storage/unique_fd.h"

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

  // Blocks until the pipe has something to read or reached its end.
  void WaitReadable() {
    pollfd p{fd_.get(), POLLIN, 0};
    while (poll(&p, 1, -1) < 0 && errno == EINTR) {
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

// What the child's watcher thread and the front end share. `ended` turns true once the child
// has been collected; until then its process id cannot be reused. `stop_signal` is the signal
// of a stop not yet taken. The watcher writes one byte into the status pipe at each change, so
// that a reading loop can wait for it with poll; under the lock, the pipe holds bytes exactly
// while a stop waits or once the child has ended.
struct ChildState {
  pid_t pid = -1;
  std::mutex mutex;
  std::condition_variable changed;
  bool ended = false;
  // The signal that ended the child, 0 when it exited (set with `ended`).
  int end_signal = 0;
  int stop_signal = 0;
  UniqueFd status_read{-1};
  UniqueFd status_write{-1};
};

// Under the state's lock.
void WakeStatusReader(ChildState& state) {
  if (state.status_write.get() < 0) return;
  char byte = 1;
  while (write(state.status_write.get(), &byte, 1) < 0 && errno == EINTR) {
  }
}

void* WatchChild(void* arg) {
  std::unique_ptr<std::shared_ptr<ChildState>> owned(static_cast<std::shared_ptr<ChildState>*>(arg));
  ChildState& state = **owned;
  // Wait for the end without collecting first: the process id stays ours until `ended` is set
  // under the lock, so TerminateChild never signals a recycled id. Stops are reported on the
  // way, so that a stopped tool does not stall its run.
  const id_t pid = static_cast<id_t>(state.pid);
  for (;;) {
    siginfo_t info = {};
    if (waitid(P_PID, pid, &info, WEXITED | WSTOPPED | WNOWAIT) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (info.si_code != CLD_STOPPED) break;
    // Take this stop's report (never an end: no WEXITED); it is gone when the child was
    // continued meanwhile.
    siginfo_t taken = {};
    if (waitid(P_PID, pid, &taken, WSTOPPED | WNOHANG) < 0 || taken.si_pid == 0) continue;
    std::lock_guard<std::mutex> lock(state.mutex);
    state.stop_signal = taken.si_status;
    WakeStatusReader(state);
  }
  std::lock_guard<std::mutex> lock(state.mutex);
  int status = 0;
  while (waitpid(state.pid, &status, 0) < 0 && errno == EINTR) {
  }
  state.end_signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  state.ended = true;
  state.changed.notify_all();
  WakeStatusReader(state);
  return nullptr;
}

// Starts the thread that collects the child as soon as it ends (the GUI thread may be busy
// and no main loop may be running while a tool runs).
bool StartWatcher(const std::shared_ptr<ChildState>& state) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  auto* arg = new std::shared_ptr<ChildState>(state);
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, WatchChild, arg);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete arg;
    return false;
  }
  return true;
}

bool HasEnded(ChildState& state) {
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.ended;
}

void WaitUntilEnded(ChildState& state) {
  std::unique_lock<std::mutex> lock(state.mutex);
  state.changed.wait(lock, [&] { return state.ended; });
}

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
  std::string directory;                // system encoding; "" = stay where we are
  std::vector<std::string> files;       // tried in order, as an exec with path search does
  std::vector<std::string> args;        // argv[0] is the program text itself
  std::vector<char*> argv;              // null-terminated views of `args`
  std::vector<const char*> file_list;   // null-terminated views of `files`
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
  int failure = ENOENT;
  for (const char* const* file = plan->file_list.data(); *file; ++file) {
    execv(*file, plan->argv.data());
    failure = errno;
    // Like an exec with path search: go on past files that are missing or not accessible.
    if (errno != ENOENT && errno != ENOTDIR && errno != EACCES && errno != ENODEV &&
        errno != ESTALE && errno != ETIMEDOUT) {
      break;
    }
  }
  if (plan->exec_error_fd >= 0) {
    ssize_t ignored = write(plan->exec_error_fd, &failure, sizeof failure);
    (void)ignored;
  }
  _exit(1);
}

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
  // g_strerror gives UTF-8; the program's text is 8-bit.
  return FromUtf8Lossy(g_strerror(error_number));
}

bool PrepareStart(const std::string& program, const CommandLine& params,
                  const std::string& directory, ExecPlan& plan) {
  if (!FindProgram(program)) return false;
  const std::string system_program = ToSystem(program);
  if (program.find('/') != std::string::npos) {
    plan.files.push_back(system_program);
  } else if (!PathCandidates(system_program, plan.files)) {
    return false;
  }
  plan.args.push_back(system_program);
  for (const std::string& arg : params.Arguments()) plan.args.push_back(ToSystem(arg));
  if (!directory.empty()) plan.directory = ToSystem(directory);
  for (std::string& arg : plan.args) plan.argv.push_back(arg.data());
  plan.argv.push_back(nullptr);
  for (const std::string& file : plan.files) plan.file_list.push_back(file.c_str());
  plan.file_list.push_back(nullptr);
  return true;
}

}  // namespace

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() { ReturnTerminal(); }

  // Gives the child's group the foreground of `tty` (ours, opened), as a shell does: we stay
  // out of the way of SIGTTOU until the foreground is ours again, as a write of ours to the
  // terminal would otherwise stop us.
  void HandTerminal(UniqueFd tty) {
    if (terminal.get() < 0) {
      struct sigaction ignore = {};
      ignore.sa_handler = SIG_IGN;
      sigemptyset(&ignore.sa_mask);
      sigaction(SIGTTOU, &ignore, &saved_ttou);
      terminal = std::move(tty);
    }
    tcsetpgrp(terminal.get(), state->pid);
  }

  // Takes the terminal's foreground back for our own group (with SIGTTOU ignored, as we are in
  // the background while the child's group holds it) and ends the hand-over. Only from the
  // child's group, also once it is gone: a shell that took the foreground meanwhile (our job
  // was stopped) keeps it.
  void ReturnTerminal() {
    if (terminal.get() < 0) return;
    const pid_t foreground = tcgetpgrp(terminal.get());
    const bool group_gone = foreground <= 0 || (kill(-foreground, 0) != 0 && errno == ESRCH);
    if (foreground == state->pid || group_gone) tcsetpgrp(terminal.get(), getpgrp());
    sigaction(SIGTTOU, &saved_ttou, nullptr);
    terminal.reset();
  }

  std::shared_ptr<ChildState> state;
  std::unique_ptr<OutputBuffer> output;  // present when standard output is captured
  std::unique_ptr<OutputBuffer> errors;  // present when standard error is captured
  std::string pending_error;             // partial error line kept across calls
  UniqueFd terminal{-1};                 // the terminal whose foreground the child's group has
  struct sigaction saved_ttou = {};      // our SIGTTOU action from before the hand-over
};

void ChildProcessDeleter::operator()(ChildProcess* child) const { delete child; }

bool FindProgram(const std::string& program, std::string* found) {
  const std::string system_program = ToSystem(program);
  if (program.find('/') != std::string::npos) {
    if (!PassesCheck(system_program)) return false;
    if (found) *found = program;
    return true;
  }
  std::vector<std::string> candidates;
  if (!PathCandidates(system_program, candidates)) return false;
  for (const std::string& candidate : candidates) {
    if (!PassesCheck(candidate)) continue;
    if (found && !FromSystem(candidate, *found)) *found = candidate;
    return true;
  }
  return false;
}

std::string ToolExecutablePath(const std::string& tool_directory) {
  if (tool_directory.empty()) return "vorlax";
  if (tool_directory.back() == '/') return tool_directory + "vorlax";
  return tool_directory + "/vorlax";
}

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
  int exec_error[2];
  if (pipe2(exec_error, O_CLOEXEC) != 0) return fail(false, errno);
  UniqueFd exec_error_read(exec_error[0]);
  UniqueFd exec_error_write(exec_error[1]);
  plan.exec_error_fd = exec_error_write.get();
  int status_pipe[2];
  if (pipe2(status_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return fail(false, errno);
  auto state = std::make_shared<ChildState>();
  state->status_read.reset(status_pipe[0]);
  state->status_write.reset(status_pipe[1]);
  UniqueFd terminal(ForegroundTerminal());
  plan.terminal_fd = terminal.get();

  const bool capture_output = (options & kCaptureOutput) != 0;
  const bool capture_errors = (options & kCaptureErrors) != 0;
  GPid pid = -1;
  gint output_fd = -1;
  gint error_fd = -1;
  GError* error = nullptr;
  const auto flags =
      static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_CHILD_INHERITS_STDIN);
  if (!g_spawn_async_with_pipes(nullptr, plan.argv.data(), nullptr, flags, ExecInChild, &plan,
                                &pid, nullptr, capture_output ? &output_fd : nullptr,
                                capture_errors ? &error_fd : nullptr, &error)) {
    // Only the pipes or the fork can fail here; the program itself is executed by ExecInChild.
    int error_number = EAGAIN;
    if (error && error->domain == G_SPAWN_ERROR) {
      if (error->code == G_SPAWN_ERROR_NOMEM) error_number = ENOMEM;
      if (error->code == G_SPAWN_ERROR_MFILE) error_number = EMFILE;
    }
    if (error) g_error_free(error);
    if (errno == EMFILE || errno == ENFILE) error_number = errno;
    return fail(false, error_number);
  }
  // Also from this side, so that the group exists before anyone signals it (fails harmlessly
  // once the child has executed its program).
  setpgid(pid, pid);
  ChildHandle child(new ChildProcess);
  if (output_fd >= 0) child->output = std::make_unique<OutputBuffer>(output_fd);
  if (error_fd >= 0) child->errors = std::make_unique<OutputBuffer>(error_fd);
  child->state = state;
  child->state->pid = pid;
  // From this side too (whichever comes first).
  if (terminal.get() >= 0) child->HandTerminal(std::move(terminal));
  // The child's copy of the write end closes at exec: end-of-file then, errno on a failure.
  exec_error_write.reset();
  int exec_errno = 0;
  ssize_t got;
  while ((got = read(exec_error_read.get(), &exec_errno, sizeof exec_errno)) < 0 &&
         errno == EINTR) {
  }
  const bool exec_failed = got == static_cast<ssize_t>(sizeof exec_errno);
  if (!StartWatcher(child->state)) {
    // Nobody could collect it later: end it now rather than leave a zombie behind.
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return fail(false, EAGAIN);
  }
  if (exec_failed) {
    WaitUntilEnded(*child->state);  // it ends at once, with status 1
    return fail(false, exec_errno);
  }
  return child;
}

namespace {

DetachedStartObserver& DetachedStartObserverSlot() {
  static DetachedStartObserver observer;
  return observer;
}

bool SpawnDetached(const std::string& program, const CommandLine& params,
                   const std::string& directory) {
  ExecPlan plan;
  if (!PrepareStart(program, params, directory, plan)) return false;
  GError* error = nullptr;
  // Without G_SPAWN_DO_NOT_REAP_CHILD GLib forks through an intermediate child that it
  // collects before returning: the program is orphaned at once and never becomes our zombie.
  if (!g_spawn_async_with_pipes(nullptr, plan.argv.data(), nullptr, G_SPAWN_CHILD_INHERITS_STDIN,
                                ExecInChild, &plan, nullptr, nullptr, nullptr, nullptr,
                                &error)) {
    if (error) g_error_free(error);
    return false;
  }
  return true;
}

}  // namespace

bool StartDetached(const std::string& program, const CommandLine& params,
                   const std::string& directory) {
  const bool started = SpawnDetached(program, params, directory);
  if (const DetachedStartObserver& observer = DetachedStartObserverSlot())
    observer(DetachedStart{program, params.Arguments(), directory, started});
  return started;
}

DetachedStartObserver ObserveDetachedStarts(DetachedStartObserver observer) {
  std::swap(observer, DetachedStartObserverSlot());
  return observer;
}

int ProcessId(const ChildProcess& child) { return child.state->pid; }

bool IsRunning(ChildProcess& child) {
  if (!child.output) return !HasEnded(*child.state);
  OutputBuffer& output = *child.output;
  if (output.size() == 0) output.Fill();
  if (!output.exhausted()) return true;
  WaitUntilEnded(*child.state);
  return false;
}

size_t AvailableOutput(ChildProcess& child) {
  if (!child.output) return 0;
  if (child.output->size() == 0) child.output->Fill();
  return child.output->size();
}

size_t ReadOutput(ChildProcess& child, char* buffer, size_t count) {
  if (!child.output || count == 0) return 0;
  OutputBuffer& output = *child.output;
  size_t taken = 0;
  // Fewer bytes than asked for only at the end of the output.
  while (taken < count) {
    output.Fill();
    while (output.size() == 0 && !output.at_end()) {
      output.WaitReadable();
      output.Fill();
    }
    if (output.size() == 0) break;
    size_t part = std::min(count - taken, output.size());
    memcpy(buffer + taken, output.data(), part);
    output.Consume(part);
    taken += part;
  }
  return taken;
}

std::string ReadOutputLine(ChildProcess& child, bool* nothing_left) {
  if (nothing_left) *nothing_left = false;
  std::string line;
  if (!child.output) {
    if (nothing_left) *nothing_left = true;
    return line;
  }
  OutputBuffer& output = *child.output;
  for (;;) {
    if (output.size() == 0) {
      output.Fill();
      while (output.size() == 0 && !output.at_end()) {
        output.WaitReadable();
        output.Fill();
      }
      if (output.size() == 0) {  // end of the output
        if (nothing_left && line.empty()) *nothing_left = true;
        return line;
      }
    }
    const char* begin = output.data();
    const void* feed = memchr(begin, '\n', output.size());
    if (feed) {
      size_t length = static_cast<size_t>(static_cast<const char*>(feed) - begin);
      line.append(begin, length);
      output.Consume(length + 1);
      return line;
    }
    line.append(begin, output.size());
    output.Consume(output.size());
  }
}


std::string ReadErrorLine(ChildProcess& child) {
  if (!child.errors) return "";
  OutputBuffer& errors = *child.errors;
  errors.Fill();
  if (errors.size() == 0) return "";
  std::string line;
  line.swap(child.pending_error);
  for (;;) {
    if (errors.size() == 0) {
      errors.Fill();
      if (errors.size() == 0) break;
    }
    const char* begin = errors.data();
    const void* feed = memchr(begin, '\n', errors.size());
    if (feed) {
      size_t length = static_cast<size_t>(static_cast<const char*>(feed) - begin);
      line.append(begin, length);
      errors.Consume(length + 1);
      return line;
    }
    line.append(begin, errors.size());
    errors.Consume(errors.size());
  }
  child.pending_error = std::move(line);
  return "";
}

std::vector<std::string> TakeRemainingErrorLines(ChildProcess& child) {
  std::vector<std::string> lines;
  if (!child.errors) return lines;
  OutputBuffer& errors = *child.errors;
  for (;;) {
    std::string line = ReadErrorLine(child);
    if (!line.empty()) {
      lines.push_back(std::move(line));
      continue;
    }
    // "" is an empty line, or nothing complete is left; only the latter ends the loop.
    errors.Fill();
    if (errors.size() == 0) break;
  }
  if (!child.pending_error.empty()) {
    lines.push_back(std::move(child.pending_error));
    child.pending_error.clear();
  }
  return lines;
}

void WaitForActivity(ChildProcess& child, int extra_fd, int timeout_ms) {
  pollfd fds[3];
  nfds_t count = 0;
  for (OutputBuffer* stream : {child.output.get(), child.errors.get()}) {
    if (!stream) continue;
    if (stream->size() > 0) return;  // something to take already
    if (!stream->at_end()) fds[count++] = pollfd{stream->fd(), POLLIN, 0};
  }
  const nfds_t streams = count;
  if (extra_fd >= 0) fds[count++] = pollfd{extra_fd, POLLIN, 0};
  if (streams > 0) {
    poll(fds, count, timeout_ms);
    return;
  }
  // No stream can bring anything: what may change is the end of the child (or `extra_fd`).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  ChildState& state = *child.state;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(state.mutex);
      if (state.ended) return;
      if (count == 0) {
        state.changed.wait_until(lock, deadline, [&] { return state.ended; });
        return;
      }
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0) return;
    if (poll(fds, count, static_cast<int>(std::min<long long>(left, 20))) != 0) return;
  }
}

namespace {

OutputBuffer* StreamBuffer(const ChildProcess& child, Stream stream) {
  return stream == Stream::kOutput ? child.output.get() : child.errors.get();
}

// Whether any process other than a collected leader is in process group `group`: a scan of
// /proc, as no system call answers it without sending a signal.
bool ProcessGroupHasMembers(pid_t group) {
  GDir* proc = g_dir_open("/proc", 0, nullptr);
  if (!proc) return true;  // cannot tell: assume someone is there
  bool found = false;
  while (const gchar* name = g_dir_read_name(proc)) {
    if (name[0] < '0' || name[0] > '9') continue;
    std::string path = std::string("/proc/") + name + "/stat";
    gchar* stat = nullptr;
    if (!g_file_get_contents(path.c_str(), &stat, nullptr, nullptr)) continue;
    // The fields after the command name (which may hold anything) are: state ppid pgrp.
    const char* paren = strrchr(stat, ')');
    char state = 0;
    int parent = 0;
    int process_group = 0;
    if (paren && sscanf(paren + 1, " %c %d %d", &state, &parent, &process_group) == 3 &&
        process_group == group) {
      found = true;
    }
    g_free(stat);
    if (found) break;
  }
  g_dir_close(proc);
  return found;
}

}  // namespace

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

int StatusFd(const ChildProcess& child) { return child.state->status_read.get(); }

int TakeStopSignal(ChildProcess& child) {
  ChildState& state = *child.state;
  std::lock_guard<std::mutex> lock(state.mutex);
  const int stop_signal = state.stop_signal;
  state.stop_signal = 0;
  if (stop_signal != 0 && !state.ended) {
    // Nothing else waits to be seen: the pipe goes quiet until the next change.
    char buffer[64];
    while (read(state.status_read.get(), buffer, sizeof buffer) > 0) {
    }
  }
  return stop_signal;
}

bool ContinueInForeground(ChildProcess& child) {
  UniqueFd opened(-1);
  int tty = child.terminal.get();
  if (tty < 0) {
    opened.reset(open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    tty = opened.get();
  }
  if (tty >= 0) {
    const pid_t foreground = tcgetpgrp(tty);
    if (foreground != getpgrp() && foreground != child.state->pid) return false;
    if (foreground != child.state->pid) child.HandTerminal(std::move(opened));
  }
  return SignalGroup(child, SIGCONT);
}

bool HasExited(ChildProcess& child) { return HasEnded(*child.state); }

int EndSignal(ChildProcess& child) {
  ChildState& state = *child.state;
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.ended ? state.end_signal : 0;
}

bool SignalGroup(ChildProcess& child, int signal_number) {
  ChildState& state = *child.state;
  std::lock_guard<std::mutex> lock(state.mutex);
  // Until it is collected, the child holds its process id, so the group cannot be another's.
  // Afterwards the id stays taken only while members of the group are left.
  if (state.ended && !ProcessGroupHasMembers(state.pid)) return false;
  return kill(-state.pid, signal_number) == 0;
}

bool GroupHasMembers(ChildProcess& child) {
  if (!HasExited(child)) return true;
  return ProcessGroupHasMembers(child.state->pid);
}

void ReturnTerminal(ChildProcess& child) { child.ReturnTerminal(); }

void TerminateChild(ChildProcess& child, int grace_ms) {
  ChildState& state = *child.state;
  std::unique_lock<std::mutex> lock(state.mutex);
  if (state.ended) return;
  kill(state.pid, SIGTERM);
  if (state.changed.wait_for(lock, std::chrono::milliseconds(grace_ms),
                             [&] { return state.ended; })) {
    return;
  }
  kill(state.pid, SIGKILL);
}

}  // namespace vorlax
