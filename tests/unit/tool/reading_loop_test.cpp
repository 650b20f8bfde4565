// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the reading loop against small scripted tools: both pipes drained in any order,
// silent phases pumped, termination of tools that ignore it or leave their group, and a tool
// that reads the terminal.
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <fstream>
#include <sstream>
#include <thread>

#include "../../support/files.h"
#include "../../support/processes.h"
#include "tool/reading_loop.h"

namespace vorlax {
namespace {

using Clock = std::chrono::steady_clock;

// 300 KB on standard error, in lines of 99 characters and a line feed.
const char* const kErrorFlood =
    "awk 'BEGIN { for (i = 0; i < 3000; i++) printf \"%099d\\n\", i }' >&2\n";
constexpr size_t kErrorFloodLines = 3000;

using test_support::CountZombieChildren;
using test_support::Eventually;
using test_support::NumberInFile;
using test_support::ProcessState;
using test_support::ReadFile;

bool ProcessExists(int pid) { return kill(pid, 0) == 0; }

// The process id a tool of Tool() wrote first thing, 0 before that.
int ToolPid(const std::string& tool) { return NumberInFile(tool + ".pid"); }

// Waits (boundedly) for the file `go`: what a tool does after it comes only once the test made
// it, and a tool whose go never comes still ends.
std::string WaitForGo(const std::string& go) {
  return "n=0; while [ ! -e '" + go + "' ] && [ $n -lt 3000 ]; do sleep 0.01; n=$((n+1)); done\n";
}

struct Collected {
  std::string output;
  std::vector<std::string> output_lines;
  std::vector<std::string> error_lines;
  int output_ended = 0;
  int pumps = 0;
  int pumps_after_output_ended = 0;
  RunEnd end = RunEnd::kEnded;
};

class ReadingLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gchar* dir = g_dir_make_tmp("vorlax-loop-XXXXXX", nullptr);
    ASSERT_NE(dir, nullptr);
    dir_ = dir;
    g_free(dir);
  }
  void TearDown() override {
    std::string command = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(system(command.c_str()), 0);
  }

  // A tool that writes its process id (see ToolPid), then runs `body`.
  std::string Tool(const std::string& body) {
    std::string path = dir_ + "/tool" + std::to_string(++tools_) + ".sh";
    std::ofstream(path) << "#!/bin/sh\necho $$ > '" << path << ".pid'\n" << body;
    chmod(path.c_str(), 0755);
    return path;
  }

  // Runs the tool to its end: in chunks or in lines, with or without a pump. A run that does
  // not end within a generous while is cut short by the termination hook, and so fails.
  Collected Run(const std::string& tool, bool chunks, bool pump = true,
                std::function<bool()> terminate = nullptr) {
    Collected result;
    ChildHandle child = StartProgram(tool, CommandLine(), dir_, kCaptureOutput | kCaptureErrors);
    EXPECT_NE(child, nullptr);
    if (!child) return result;
    ReadingHooks hooks;
    if (chunks) {
      hooks.output_chunk = [&](std::string_view chunk) { result.output += chunk; };
    } else {
      hooks.output_line = [&](std::string_view line) { result.output_lines.emplace_back(line); };
    }
    hooks.output_ended = [&] { ++result.output_ended; };
    hooks.error_line = [&](std::string_view line) { result.error_lines.emplace_back(line); };
    if (pump) {
      hooks.pump = [&] {
        ++result.pumps;
        if (result.output_ended) ++result.pumps_after_output_ended;
      };
    }
    const auto watchdog = Clock::now() + std::chrono::seconds(60);
    hooks.termination_requested = [&] {
      return (terminate && terminate()) || Clock::now() > watchdog;
    };
    result.end = ReadUntilEnd(*child, hooks);
    return result;
  }

  std::string dir_;
  int tools_ = 0;
};

// Standard error flooded before, between and after the output, and after standard output was
// closed: every kind of run reads everything and ends.
TEST_F(ReadingLoopTest, ErrorFloodInAnyOrderIsReadInFull) {
  const std::string flood = kErrorFlood;
  const struct {
    const char* name;
    std::string body;
    bool output_closed_early;
  } cases[] = {
      {"before the output", flood + "echo out1\necho out2\n", false},
      {"between the output lines", "echo out1\n" + flood + "echo out2\n", false},
      {"after the output", "echo out1\necho out2\n" + flood, false},
      {"after standard output was closed", "echo out1\necho out2\nexec 1>&-\n" + flood, true},
  };
  for (const auto& c : cases) {
    const std::string tool = Tool(c.body);
    for (bool chunks : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (chunks ? ", in chunks" : ", in lines"));
      Collected result = Run(tool, chunks);
      EXPECT_EQ(result.end, RunEnd::kEnded);
      if (chunks) {
        EXPECT_EQ(result.output, "out1\nout2\n");
      } else {
        EXPECT_EQ(result.output_lines, (std::vector<std::string>{"out1", "out2"}));
      }
      ASSERT_EQ(result.error_lines.size(), kErrorFloodLines);
      EXPECT_EQ(result.error_lines.back(), std::string(95, '0') + "2999");
      EXPECT_EQ(result.output_ended, 1);
    }
  }
}

TEST_F(ReadingLoopTest, LastLinesWithoutLineFeedAndEmptyLinesAreHandedOver) {
  Collected result = Run(Tool("printf 'a\\n\\nb\\r\\nlast'\nprintf 'e1\\n\\ne2' >&2\n"), false);
  EXPECT_EQ(result.output_lines, (std::vector<std::string>{"a", "", "b\r", "last"}));
  EXPECT_EQ(result.error_lines, (std::vector<std::string>{"e1", "", "e2"}));
}

// A tool that closed its output but goes on running: the window is still kept painted, and
// the run ends when the tool does.
TEST_F(ReadingLoopTest, SilentPhaseAfterTheOutputClosedIsPumped) {
  const std::string marker = dir_ + "/ended";
  Collected result = Run(Tool("echo out\nexec 1>&- 2>&-\nsleep 1\ntouch '" + marker + "'\n"), true);
  EXPECT_EQ(result.end, RunEnd::kEnded);
  EXPECT_EQ(result.output, "out\n");
  EXPECT_GE(result.pumps_after_output_ended, 1);
  EXPECT_EQ(access(marker.c_str(), F_OK), 0) << "the run ended before the tool";
}

// A tool that never ends, also one that ignores SIGTERM, is ended on a termination request
// with everything it started in its group.
TEST_F(ReadingLoopTest, TerminationEndsToolsThatNeverEnd) {
  const std::string ready = dir_ + "/ready";
  // Written whole before it appears under its name: the request comes once the file is there.
  const std::string write_ready =
      "echo $! > '" + ready + ".new'; mv '" + ready + ".new' '" + ready + "'\n";
  const struct {
    const char* name;
    std::string body;
  } cases[] = {
      {"sleeper", "sleep 300 &\n" + write_ready + "wait\n"},
      {"ignores SIGTERM",
       "trap '' TERM\nsleep 300 &\n" + write_ready + "while :; do sleep 1; done\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    unlink(ready.c_str());
    const std::string tool = Tool(c.body);
    Collected result = Run(tool, true, true, [&] { return access(ready.c_str(), F_OK) == 0; });
    EXPECT_EQ(result.end, RunEnd::kTerminated);
    const int pid = ToolPid(tool);
    const int descendant = atoi(ReadFile(ready).c_str());
    ASSERT_GT(descendant, 0);
    EXPECT_TRUE(Eventually([&] { return !ProcessExists(pid) && !ProcessExists(descendant); }));
    EXPECT_EQ(CountZombieChildren(), 0);
  }
}

// A process that the tool started in a session of its own keeps the pipes open: the run waits
// for what it prints and for the pipes' end, however long after the tool it comes; only a
// termination request ends such a run early, and that process is left alone.
TEST_F(ReadingLoopTest, DescendantOutsideTheGroupKeepsTheRunOpen) {
  Collected late = Run(Tool("echo before\nsetsid sh -c 'sleep 1; echo late' &\nexit 0\n"), true);
  EXPECT_EQ(late.end, RunEnd::kEnded);
  EXPECT_EQ(late.output, "before\nlate\n");

  const std::string outsider_file = dir_ + "/outsider";
  bool asked_after_the_tool_ended = false;
  const std::string holder =
      Tool("echo before\nsetsid sleep 300 &\necho $! > '" + outsider_file + "'\n");
  Collected held = Run(holder, true, true, [&] {
    // The request comes once the tool has been collected and only the outsider is left.
    const int pid = ToolPid(holder);
    if (pid <= 0 || kill(pid, 0) == 0) return false;
    asked_after_the_tool_ended = true;
    return true;
  });
  EXPECT_TRUE(asked_after_the_tool_ended) << "the run ended while the pipes were held";
  EXPECT_EQ(held.end, RunEnd::kTerminated);
  EXPECT_EQ(held.output, "before\n");
  const int outsider = atoi(ReadFile(outsider_file).c_str());
  ASSERT_GT(outsider, 0);
  EXPECT_TRUE(ProcessExists(outsider)) << "the outsider was not ours to end";
  kill(outsider, SIGKILL);
}

// A process that the tool left behind holding only standard error does not keep the run open:
// the run ends with the tool and its output, with everything the tool itself wrote on standard
// error shown (a last line without a line feed too); what the holder writes later is not waited
// for. It writes only once the run has ended, so a run that waited for it would be cut short by
// the watchdog instead.
TEST_F(ReadingLoopTest, ARunEndsWithTheToolAndItsOutputNotWaitingForStandardError) {
  const std::string go = dir_ + "/go";
  const std::string holder_file = dir_ + "/holder";
  const std::string tool = Tool("echo out\necho err >&2\n(" + WaitForGo(go) +
                                "echo late >&2) >/dev/null &\necho $! > '" + holder_file +
                                "'\nprintf 'last words' >&2\nexit 0\n");
  Collected result = Run(tool, true);
  std::ofstream(go).close();
  EXPECT_EQ(result.end, RunEnd::kEnded);
  EXPECT_EQ(result.output, "out\n");
  EXPECT_EQ(result.error_lines, (std::vector<std::string>{"err", "last words"}));
  const int holder = atoi(ReadFile(holder_file).c_str());
  if (holder > 0) kill(holder, SIGKILL);
}

// A descendant that stays in the group and writes later is still waited for.
TEST_F(ReadingLoopTest, DescendantInTheGroupIsWaitedFor) {
  Collected result = Run(Tool("echo early\n(sleep 1; echo late) &\nexit 0\n"), true);
  EXPECT_EQ(result.end, RunEnd::kEnded);
  EXPECT_EQ(result.output, "early\nlate\n");
}

// The tool is collected as soon as it ends, while a descendant still holds the pipes: it never
// lingers as a zombie during the run. The descendant writes only once the tool is gone.
TEST_F(ReadingLoopTest, ToolIsCollectedWhileADescendantHoldsThePipes) {
  const std::string go = dir_ + "/go";
  const std::string tool = Tool("echo early\n(" + WaitForGo(go) + "echo late) &\nexit 0\n");
  bool collected_during_the_run = false;
  Collected result = Run(tool, true, true, [&] {
    const int pid = ToolPid(tool);
    if (!collected_during_the_run && pid > 0 && ProcessState(pid) == 0) {
      collected_during_the_run = true;
      std::ofstream(go).close();
    }
    return false;
  });
  EXPECT_TRUE(collected_during_the_run);
  EXPECT_EQ(result.end, RunEnd::kEnded);
  EXPECT_EQ(result.output, "early\nlate\n");
}

// What arrives is handed over at once: output without a line feed in its chunk, while half an
// error line waits for its rest. The tool goes on only once the test has seen the output.
TEST_F(ReadingLoopTest, PiecesAreHandedOverAsTheyComeNeverWaitingForALineEnd) {
  const std::string go = dir_ + "/go";
  ChildHandle child = StartProgram(Tool("printf abc >&2\nprintf partial\n" + WaitForGo(go) +
                                        "printf 'def\\nghi\\n' >&2\necho ' rest'\n"),
                                   CommandLine(), dir_, kCaptureOutput | kCaptureErrors);
  ASSERT_NE(child, nullptr);
  std::string output;
  std::vector<std::string> error_lines;
  bool went_on = false;
  size_t error_lines_before_going_on = 0;
  ReadingHooks hooks;
  hooks.output_chunk = [&](std::string_view chunk) {
    output += chunk;
    if (!went_on && output == "partial") {
      went_on = true;
      error_lines_before_going_on = error_lines.size();
      std::ofstream(go).close();
    }
  };
  hooks.error_line = [&](std::string_view line) { error_lines.emplace_back(line); };
  EXPECT_EQ(ReadUntilEnd(*child, hooks), RunEnd::kEnded);
  EXPECT_TRUE(went_on) << "the output without a line feed was held back";
  EXPECT_EQ(error_lines_before_going_on, 0u) << "half an error line was handed over";
  EXPECT_EQ(output, "partial rest\n");
  EXPECT_EQ(error_lines, (std::vector<std::string>{"abcdef", "ghi"}));
}

// Without a pump (the start-up probe) the loop still ends and still sees the request.
TEST_F(ReadingLoopTest, WithoutPumpTerminationIsStillSeen) {
  const std::string tool = Tool("echo ready\nexec sleep 300\n");
  // The request comes once the tool has told its process id.
  Collected result = Run(tool, true, false, [&] { return ToolPid(tool) > 0; });
  EXPECT_EQ(result.end, RunEnd::kTerminated);
  EXPECT_EQ(result.pumps, 0);
  const int pid = ToolPid(tool);
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(Eventually([&] { return !ProcessExists(pid); }));
}

// Who holds the foreground of the terminal we run on, at the tool's start and once it runs.
enum class Foreground { kOurs, kAnotherGroup };

// Runs the tool from a child process whose controlling terminal is a new pseudo-terminal
// (typed "hello"), with the foreground as given: "another group" is a process of its own, as a
// shell is while we run in the background. Returns the child's report: what the tool printed,
// how the run ended, the stop it could not get past (if any) and whether the foreground is ours
// afterwards. The tool may wait for the file "go", made once the foreground is as asked.
// The text with each "%s" replaced by the next of `a` and `b`.
std::string Format(std::string text, const std::string& a, const std::string& b) {
  for (const std::string& value : {a, b}) {
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, value);
  }
  return text;
}

std::string RunOnTerminal(const std::vector<std::string>& tools, const std::string& dir,
                          Foreground at_start, Foreground while_running) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return "no terminal";
  const std::string slave_name = ptsname(master);
  const std::string report = dir + "/report";
  unlink(report.c_str());
  pid_t pid = fork();
  if (pid < 0) return "no process";
  if (pid == 0) {
    setsid();
    int slave = open(slave_name.c_str(), O_RDWR);  // becomes the controlling terminal
    if (slave < 0) _exit(3);
    dup2(slave, 0);
    pid_t shell = fork();  // stands for the shell that holds the foreground meanwhile
    if (shell == 0) {
      setpgid(0, 0);
      pause();
      _exit(0);
    }
    setpgid(shell, shell);
    // As a shell does it: from the background too, with SIGTTOU ignored meanwhile.
    auto give_foreground = [&](Foreground who) {
      struct sigaction ignore = {};
      struct sigaction previous = {};
      ignore.sa_handler = SIG_IGN;
      sigaction(SIGTTOU, &ignore, &previous);
      tcsetpgrp(slave, who == Foreground::kOurs ? getpgrp() : shell);
      sigaction(SIGTTOU, &previous, nullptr);
    };
    give_foreground(at_start);
    std::string output;
    int stop_seen = 0;
    RunEnd end = RunEnd::kEnded;
    bool foreground_back = false;
    bool tool_gone = true;
    for (size_t run = 0; run < tools.size(); ++run) {
      const std::string& tool = tools[run];
      // After a run, whatever took the foreground meanwhile has had its time: it has ended, or
      // the foreground is ours.
      if (run > 0)
        Eventually([] {
          const pid_t foreground = tcgetpgrp(0);
          return foreground == getpgrp() || foreground <= 0 || kill(-foreground, 0) != 0;
        });
      ChildHandle child = StartProgram(tool, CommandLine(), "", kCaptureOutput | kCaptureErrors);
      if (!child) _exit(4);
      if (while_running != at_start) give_foreground(while_running);
      std::ofstream(dir + "/go").close();
      ReadingHooks hooks;
      hooks.output_chunk = [&](std::string_view chunk) { output += chunk; };
      hooks.stopped_in_background = [&](int stop_signal) { stop_seen = stop_signal; };
      const auto watchdog = Clock::now() + std::chrono::seconds(20);
      hooks.termination_requested = [&] { return Clock::now() > watchdog; };
      end = ReadUntilEnd(*child, hooks);
      const int tool_pid = ToolPid(tool);
      child.reset();
      foreground_back = tcgetpgrp(0) == getpgrp();
      tool_gone = Eventually([&] { return kill(-tool_pid, 0) != 0; }) && tool_gone;
    }
    struct termios modes = {};
    const bool echo_off = tcgetattr(0, &modes) == 0 && (modes.c_lflag & ECHO) == 0;
    kill(shell, SIGKILL);
    std::ofstream(report) << output << (end == RunEnd::kEnded ? "ended" : "cut short")
                          << (stop_seen ? std::string(", stopped by ") + sigabbrev_np(stop_seen)
                                        : std::string())
                          << (foreground_back ? ", foreground ours" : ", foreground not ours")
                          << (tool_gone ? "" : ", tool left") << (echo_off ? ", echo off" : "");
    _exit(0);
  }
  if (write(master, "hello\n", 6) != 6) return "cannot type";
  // Keep the terminal's output flowing while the child runs.
  int status = 0;
  const bool ended = Eventually([&] {
    char buffer[256];
    fcntl(master, F_SETFL, O_NONBLOCK);
    while (read(master, buffer, sizeof buffer) > 0) {
    }
    return waitpid(pid, &status, WNOHANG) == pid;
  });
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  close(master);
  if (!ended) return "hung";
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "failed";
  return ReadFile(report);
}

// A tool on the terminal: it reads from it when we hold the foreground; stopped by job control
// (Ctrl-Z, or a read from the background) it is continued in the foreground as a shell's "fg"
// would, when the foreground is ours; from the background it is ended, with the signal told.
// Afterwards the foreground is ours again when it was ours to give.
TEST_F(ReadingLoopTest, ToolOnTheTerminalIsContinuedOrEndedByTheForeground) {
  const std::string wait_go =
      "n=0; while [ ! -e '" + dir_ + "/go' ] && [ $n -lt 1000 ]; do sleep 0.01; n=$((n+1)); done\n";
  const std::string reader = wait_go + "read line\necho \"got $line\"\n";
  // The tool waits in posix_spawn (a vfork) for a program that opens a FIFO before it executes;
  // a process of the tool sends the group SIGTSTP meanwhile, as Ctrl-Z does: that program stops,
  // and the tool, waiting for it, cannot stop with it.
  const std::string fifo = dir_ + "/fifo";
  const std::string spawn =
      "import os; os.posix_spawn('/bin/echo', ['echo', 'after'], os.environ, "
      "file_actions=[(os.POSIX_SPAWN_OPEN, 3, os.environ['FIFO'], os.O_RDONLY, 0)]); os.wait()";
  const std::string stopped_before_exec =
      "FIFO='" + fifo + "'; export FIFO; rm -f \"$FIFO\"; mkfifo \"$FIFO\"\n(" + wait_go +
      "d=0; while [ $d -lt 2 ]; do read -r _ _ s _ < /proc/$$/stat; "
      "if [ \"$s\" = D ]; then d=$((d+1)); else d=0; fi; sleep 0.1; done\n"
      "kill -TSTP 0; echo > \"$FIFO\") &\necho before\nexec python3 -c \"" +
      spawn + "\"\n";
  const struct {
    const char* name;
    std::string body;
    Foreground at_start;
    Foreground while_running;
    const char* report;
  } cases[] = {
      {"reads the terminal", reader, Foreground::kOurs, Foreground::kOurs,
       "got hello\nended, foreground ours"},
      {"stopped with SIGTSTP (Ctrl-Z)", "echo before\nkill -TSTP $$\necho after\n",
       Foreground::kOurs, Foreground::kOurs, "before\nafter\nended, foreground ours"},
      {"reads after we came to the foreground", reader, Foreground::kAnotherGroup,
       Foreground::kOurs, "got hello\nended, foreground ours"},
      {"reads while we are in the background", reader, Foreground::kAnotherGroup,
       Foreground::kAnotherGroup, "cut short, stopped by TTIN, foreground not ours"},
      {"stopped with SIGTSTP while we are in the background",
       "echo before\nkill -TSTP $$\necho after\n", Foreground::kAnotherGroup,
       Foreground::kAnotherGroup, "before\ncut short, stopped by TSTP, foreground not ours"},
      {"stopped with SIGTSTP while it waits for a program it starts", stopped_before_exec,
       Foreground::kOurs, Foreground::kOurs, "before\nafter\nended, foreground ours"},
      {"stopped with SIGTSTP while it waits for a program it starts, in the background",
       stopped_before_exec, Foreground::kAnotherGroup, Foreground::kAnotherGroup,
       "before\ncut short, stopped by TSTP, foreground not ours"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    unlink((dir_ + "/go").c_str());
    EXPECT_EQ(RunOnTerminal({Tool(c.body)}, dir_, c.at_start, c.while_running), c.report);
  }
}

// A process of the tool that took the terminal's foreground for a group of its own, and the
// modes the tool left (raw, no echo): after the run, and at the latest before the next one, the
// terminal is ours again with the modes it had, so that the next tool reads it.
TEST_F(ReadingLoopTest, TheTerminalIsOursAgainAfterAToolTookItForAGroupOfItsOwn) {
  const std::string take_foreground =
      "python3 -c 'import os, signal, time; signal.signal(signal.SIGTTOU, signal.SIG_IGN); "
      "os.setpgid(0, 0); os.tcsetpgrp(0, os.getpgrp()); time.sleep(%s)' %s\n";
  const std::string reader = "read line\necho \"got $line\"\n";
  const struct {
    const char* name;
    std::string first;
    const char* report;
  } cases[] = {
      {"the group ends with the tool", "stty raw -echo\n" + Format(take_foreground, "0", ""),
       "got hello\nended, foreground ours"},
      // Without the tool's pipes: the run ends with the tool, while the group still holds the
      // foreground; it is taken back before the next run.
      {"the group outlives the run a while",
       "stty raw -echo\n" + Format(take_foreground, "1", "</dev/tty >/dev/null 2>&1 &"),
       "got hello\nended, foreground ours"},
      {"the modes alone", "stty raw -echo\n", "got hello\nended, foreground ours"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(
        RunOnTerminal({Tool(c.first), Tool(reader)}, dir_, Foreground::kOurs, Foreground::kOurs),
        c.report);
  }
}

// Stopped by SIGSTOP (a debugger, someone's kill) the tool is left stopped; a termination
// request still ends it.
TEST_F(ReadingLoopTest, ToolStoppedBySigstopIsLeftToWhoeverStoppedIt) {
  const auto start = Clock::now();
  bool was_stopped = false;
  const std::string tool = Tool("kill -STOP $$\necho after\n");
  int pid = 0;
  Collected result = Run(tool, true, true, [&] {
    pid = ToolPid(tool);
    if (pid <= 0) return false;
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t paren = stat.rfind(')');
    if (paren != std::string::npos && stat.compare(paren, 4, ") T ") == 0) was_stopped = true;
    // Still stopped a while later: nothing continued it.
    return was_stopped && Clock::now() - start > std::chrono::seconds(1);
  });
  EXPECT_TRUE(was_stopped);
  EXPECT_EQ(result.end, RunEnd::kTerminated);
  EXPECT_EQ(result.output, "");
  EXPECT_TRUE(Eventually([&] { return !ProcessExists(pid); }));
}

// Makes pidfd_open fail with ENOSYS in this process from now on, as on a kernel without
// process descriptors (a seccomp filter on the system call's number).
bool RefuseProcessDescriptors() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pidfd_open, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0 &&
         syscall(SYS_pidfd_open, getpid(), 0) < 0 && errno == ENOSYS;
}

// On a kernel without process descriptors a run still ends with everything read, and a tool
// stopped by job control is still continued (here without a controlling terminal, so nothing
// contends for one).
TEST_F(ReadingLoopTest, WithoutProcessDescriptorsRunsStillEndAndStopsAreStillSeen) {
  const std::string tool = Tool("echo before\nkill -TSTP $$\necho after\n");
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setsid();
    if (!RefuseProcessDescriptors()) _exit(2);
    Collected result = Run(tool, true);
    _exit(result.end == RunEnd::kEnded && result.output == "before\nafter\n" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 2) << "pidfd_open could not be refused";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the run did not end as it should";
}

}  // namespace
}  // namespace vorlax
