// Tests of the reading loop against small scripted tools: both pipes drained in any order,
// silent phases pumped, termination of tools that ignore it or leave their group, and a tool
// that reads the terminal.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "../../support/files.h"
#include "tool/reading_loop.h"

namespace vorlax {
namespace {

using Clock = std::chrono::steady_clock;

// 300 KB on standard error, in lines of 99 characters and a line feed.
const char* const kErrorFlood =
    "awk 'BEGIN { for (i = 0; i < 3000; i++) printf \"%099d\\n\", i }' >&2\n";
constexpr size_t kErrorFloodLines = 3000;

using test_support::ReadFile;

bool ProcessExists(int pid) { return kill(pid, 0) == 0; }

// Polls until `done` holds, for at most a generous while.
template <typename Condition>
bool Eventually(Condition done) {
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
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

  std::string Tool(const std::string& body) {
    std::string path = dir_ + "/tool" + std::to_string(++tools_) + ".sh";
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0755);
    return path;
  }

  // Runs the tool to its end: in chunks or in lines, with or without a pump. A run that does
  // not end within a generous while is cut short by the termination hook, and so fails.
  Collected Run(const std::string& tool, bool chunks, bool pump = true,
                std::function<bool()> terminate = nullptr, int* pid = nullptr) {
    Collected result;
    ChildHandle child = StartProgram(tool, CommandLine(), dir_, kCaptureOutput | kCaptureErrors);
    EXPECT_NE(child, nullptr);
    if (!child) return result;
    if (pid) *pid = ProcessId(*child);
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
  Collected result =
      Run(Tool("echo out\nexec 1>&- 2>&-\nsleep 1\ntouch '" + marker + "'\n"), true);
  EXPECT_EQ(result.end, RunEnd::kEnded);
  EXPECT_EQ(result.output, "out\n");
  EXPECT_GE(result.pumps_after_output_ended, 1);
  EXPECT_EQ(access(marker.c_str(), F_OK), 0) << "the run ended before the tool";
}

// A tool that never ends, also one that ignores SIGTERM, is ended on a termination request
// with everything it started in its group.
TEST_F(ReadingLoopTest, TerminationEndsToolsThatNeverEnd) {
  const std::string ready = dir_ + "/ready";
  const struct {
    const char* name;
    std::string body;
  } cases[] = {
      {"sleeper", "sleep 300 &\necho $! > '" + ready + "'\nwait\n"},
      {"ignores SIGTERM", "trap '' TERM\nsleep 300 &\necho $! > '" + ready + "'\n"
                          "while :; do sleep 1; done\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    unlink(ready.c_str());
    int pid = 0;
    Collected result = Run(Tool(c.body), true, true,
                           [&] { return access(ready.c_str(), F_OK) == 0; }, &pid);
    EXPECT_EQ(result.end, RunEnd::kTerminated);
    const int descendant = atoi(ReadFile(ready).c_str());
    ASSERT_GT(descendant, 0);
    EXPECT_TRUE(Eventually([&] { return !ProcessExists(pid) && !ProcessExists(descendant); }));
  }
}

// A descendant that leaves the tool's group keeps the pipes open: once the tool has ended the
// run ends without it (and a termination request ends it too), and that process is left alone.
TEST_F(ReadingLoopTest, DescendantOutsideTheGroupDoesNotHoldTheRun) {
  const std::string outsider_file = dir_ + "/outsider";
  const std::string body = "echo before\nsetsid sleep 300 &\necho $! > '" + outsider_file +
                           "'\n";
  const struct {
    const char* name;
    std::string body;
    bool terminate;
    RunEnd end;
  } cases[] = {
      {"tool ends", body, false, RunEnd::kAbandoned},
      {"tool runs on, termination requested", body + "trap '' TERM\nwhile :; do sleep 1; done\n",
       true, RunEnd::kTerminated},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    unlink(outsider_file.c_str());
    // The request comes once the outsider has left the group.
    auto outsider_left = [&] {
      const int outsider = atoi(ReadFile(outsider_file).c_str());
      return outsider > 0 && getsid(outsider) == outsider;
    };
    Collected result = Run(Tool(c.body), true, true,
                           [&] { return c.terminate && outsider_left(); });
    EXPECT_EQ(result.end, c.end);
    EXPECT_EQ(result.output, "before\n");
    const int outsider = atoi(ReadFile(outsider_file).c_str());
    ASSERT_GT(outsider, 0);
    EXPECT_TRUE(ProcessExists(outsider)) << "the outsider was not ours to end";
    kill(outsider, SIGKILL);
  }
}

// A descendant that stays in the group and writes later is still waited for.
TEST_F(ReadingLoopTest, DescendantInTheGroupIsWaitedFor) {
  Collected result = Run(Tool("echo early\n(sleep 1; echo late) &\nexit 0\n"), true);
  EXPECT_EQ(result.end, RunEnd::kEnded);
  EXPECT_EQ(result.output, "early\nlate\n");
}

// Without a pump (the start-up probe) the loop still ends and still sees the request.
TEST_F(ReadingLoopTest, WithoutPumpTerminationIsStillSeen) {
  int pid = 0;
  Collected result = Run(Tool("echo ready\nexec sleep 300\n"), true, false,
                         [] { return true; }, &pid);
  EXPECT_EQ(result.end, RunEnd::kTerminated);
  EXPECT_EQ(result.pumps, 0);
  EXPECT_TRUE(Eventually([&] { return !ProcessExists(pid); }));
}

TEST(LineSplitterTest, SplitsAcrossPieces) {
  const struct {
    std::vector<std::string> pieces;
    std::vector<std::string> lines;
  } cases[] = {
      {{"ab", "c\nd", "e\n"}, {"abc", "de"}},
      {{"\n\n"}, {"", ""}},
      {{"x\ny", ""}, {"x", "y"}},
      {{"", "a\r\n"}, {"a\r"}},
  };
  for (const auto& c : cases) {
    LineSplitter splitter;
    std::vector<std::string> lines;
    auto take = [&](std::string_view line) { lines.emplace_back(line); };
    for (const std::string& piece : c.pieces) splitter.Take(piece, take);
    splitter.Finish(take);
    EXPECT_EQ(lines, c.lines);
  }
}

// With a limit, a longer line keeps its first bytes and the mark; the lines around it, and one
// of exactly the limit, stay whole, wherever the pieces break.
TEST(LineSplitterTest, LinesLongerThanTheLimitAreCutAndMarked) {
  const std::string cut = std::string("abcde") + kCutLineMark;
  const struct {
    std::vector<std::string> pieces;
    std::vector<std::string> lines;
  } cases[] = {
      {{"abcdefgh\n"}, {cut}},
      {{"abcde\n"}, {"abcde"}},
      {{"ab", "cdefg", "hij\nxy\n"}, {cut, "xy"}},
      {{"abcdefgh\nabcdefgh\n"}, {cut, cut}},
      {{"abc", "de", "f"}, {cut}},  // the last line without a line feed
      {{"abcde", "\n", "\n"}, {"abcde", ""}},
      {{"abcdef", "ghijkl", "\nz"}, {cut, "z"}},
  };
  for (const auto& c : cases) {
    LineSplitter splitter(5);
    std::vector<std::string> lines;
    auto take = [&](std::string_view line) { lines.emplace_back(line); };
    for (const std::string& piece : c.pieces) splitter.Take(piece, take);
    splitter.Finish(take);
    EXPECT_EQ(lines, c.lines) << c.pieces[0];
  }
}

// Started from a terminal whose foreground we hold, a tool can read a line from it; afterwards
// the foreground is ours again. Runs in a child process that has the pseudo-terminal as its
// controlling terminal.
TEST_F(ReadingLoopTest, ToolReadsALineFromTheTerminal) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string slave_name = ptsname(master);
  const std::string tool = Tool("read line\necho \"got $line\"\n");
  const std::string report = dir_ + "/report";
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setsid();
    int slave = open(slave_name.c_str(), O_RDWR);  // becomes the controlling terminal
    if (slave < 0) _exit(3);
    dup2(slave, 0);
    ChildHandle child = StartProgram(tool, CommandLine(), "", kCaptureOutput | kCaptureErrors);
    if (!child) _exit(4);
    std::string output;
    ReadingHooks hooks;
    hooks.output_chunk = [&](std::string_view chunk) { output += chunk; };
    const auto watchdog = Clock::now() + std::chrono::seconds(20);
    hooks.termination_requested = [&] { return Clock::now() > watchdog; };
    RunEnd end = ReadUntilEnd(*child, hooks);
    child.reset();
    const bool foreground_back = tcgetpgrp(0) == getpgrp();
    std::ofstream(report) << output << (end == RunEnd::kEnded ? "ended" : "cut short")
                          << (foreground_back ? ", foreground back" : ", foreground lost");
    _exit(0);
  }
  ASSERT_EQ(write(master, "hello\n", 6), 6);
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
  ASSERT_TRUE(ended);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(report), "got hello\nended, foreground back");
}

}  // namespace
}  // namespace vorlax
