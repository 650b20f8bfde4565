// Tests of the process facility: lookup, starting small shell scripts with captured or detached
// streams, reading their output, and that no child or descriptor is left behind.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "../../support/files.h"
#include "tool/process.h"

namespace vorlax {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

using test_support::ReadFile;

void WriteFile(const std::string& path, const std::string& content, mode_t mode) {
  std::ofstream(path, std::ios::binary) << content;
  chmod(path.c_str(), mode);
}

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? resolved : path;
}

std::string CurrentDirectory() {
  char dir[PATH_MAX];
  return getcwd(dir, sizeof dir) ? dir : "";
}

// Children of this process that have ended but were not collected.
int CountZombieChildren() {
  int zombies = 0;
  DIR* proc = opendir("/proc");
  if (!proc) return -1;
  while (dirent* entry = readdir(proc)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    std::string stat = ReadFile(std::string("/proc/") + entry->d_name + "/stat");
    size_t paren = stat.rfind(')');
    if (paren == std::string::npos) continue;
    char state = 0;
    int parent = 0;
    if (sscanf(stat.c_str() + paren + 1, " %c %d", &state, &parent) == 2 && state == 'Z' &&
        parent == getpid()) {
      ++zombies;
    }
  }
  closedir(proc);
  return zombies;
}

int CountOpenDescriptors() {
  int count = 0;
  DIR* fds = opendir("/proc/self/fd");
  if (!fds) return -1;
  while (dirent* entry = readdir(fds)) {
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(fds);
  return count;
}

// The state letter of process `pid`, or 0 when it does not exist any more.
char ProcessState(int pid) {
  std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  size_t paren = stat.rfind(')');
  if (paren == std::string::npos || paren + 2 >= stat.size()) return 0;
  return stat[paren + 2];
}

struct RunResult {
  std::string output;
  std::vector<std::string> errors;
};

// Reads a run to its end as the tool runner does: output in chunks, one error line per pass,
// the remaining error lines afterwards.
RunResult RunToEnd(ChildProcess& child) {
  RunResult result;
  while (IsRunning(child)) {
    size_t available = AvailableOutput(child);
    if (available > 0) {
      std::string chunk(available, '\0');
      size_t got = ReadOutput(child, chunk.data(), available);
      chunk.resize(got);
      result.output += chunk;
    }
    std::string line = ReadErrorLine(child);
    if (!line.empty()) result.errors.push_back(line);
    if (available == 0 && line.empty()) WaitForActivity(child, -1, 100);
  }
  for (std::string& line : TakeRemainingErrorLines(child)) result.errors.push_back(line);
  return result;
}

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gchar* dir = g_dir_make_tmp("vorlax-process-XXXXXX", nullptr);
    ASSERT_NE(dir, nullptr);
    dir_ = RealPath(dir);
    g_free(dir);
    const char* path = getenv("PATH");
    had_path_ = path != nullptr;
    if (path) saved_path_ = path;
  }

  void TearDown() override {
    if (had_path_) {
      setenv("PATH", saved_path_.c_str(), 1);
    } else {
      unsetenv("PATH");
    }
    std::string command = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(system(command.c_str()), 0);
  }

  // A copy of a test script inside the temporary directory, made executable.
  std::string Script(const std::string& name) {
    std::string target = dir_ + "/" + name;
    WriteFile(target, ReadFile(std::string(TEST_SCRIPT_DIR) + "/" + name), 0755);
    return target;
  }

  ChildHandle Start(const std::string& program, const CommandLine& params = CommandLine(),
                    const std::string& directory = "") {
    return StartProgram(program, params, directory, kCaptureOutput | kCaptureErrors);
  }

  std::string dir_;
  std::string saved_path_;
  bool had_path_ = false;
};

TEST(ToolExecutablePathTest, ComposesDirectoryAndName) {
  const struct {
    std::string directory;
    std::string expected;
  } cases[] = {
      {"", "vorlax"},
      {".", "./vorlax"},
      {"/opt/x/", "/opt/x/vorlax"},
      {"/opt/x", "/opt/x/vorlax"},
      {"tools", "tools/vorlax"},
      {"/", "/vorlax"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToolExecutablePath(c.directory), c.expected) << "directory: " << c.directory;
  }
}

TEST_F(ProcessTest, LookupOfAPathChecksTheFileItself) {
  WriteFile(dir_ + "/empty", "", 0755);
  WriteFile(dir_ + "/not_executable", "#!/bin/sh\necho hi\n", 0644);
  WriteFile(dir_ + "/good", "#!/bin/sh\necho hi\n", 0755);
  ASSERT_EQ(mkdir((dir_ + "/directory").c_str(), 0755), 0);
  ASSERT_EQ(symlink((dir_ + "/good").c_str(), (dir_ + "/link_to_good").c_str()), 0);
  const struct {
    std::string name;
    bool found;
  } cases[] = {
      {"empty", false},      {"not_executable", false}, {"directory", false},
      {"missing", false},    {"good", true},            {"link_to_good", true},
  };
  for (const auto& c : cases) {
    const std::string path = dir_ + "/" + c.name;
    std::string found;
    EXPECT_EQ(FindProgram(path, &found), c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(found, path);
    }
    EXPECT_EQ(StartProgram(path, CommandLine(), "", kCaptureOutput) != nullptr, c.found) << c.name;
  }
}

TEST_F(ProcessTest, LookupWalksPathSkippingEmptyEntries) {
  const std::string a = dir_ + "/a", b = dir_ + "/b", c = dir_ + "/c";
  for (const std::string& d : {a, b, c}) ASSERT_EQ(mkdir(d.c_str(), 0755), 0);
  WriteFile(a + "/mytool", "#!/bin/sh\necho a\n", 0644);  // fails the check
  WriteFile(b + "/mytool", "#!/bin/sh\nprintf '%s %s\\n' \"$0\" b\n", 0755);
  WriteFile(c + "/mytool", "#!/bin/sh\necho c\n", 0755);
  setenv("PATH", (":" + a + "::" + b + "/:" + c + ":").c_str(), 1);

  std::string found;
  ASSERT_TRUE(FindProgram("mytool", &found));
  EXPECT_EQ(found, b + "/mytool");
  EXPECT_FALSE(FindProgram("othertool"));

  ChildHandle child = Start("mytool");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(RunToEnd(*child).output, b + "/mytool b\n");
  EXPECT_EQ(StartProgram("othertool", CommandLine(), "", kCaptureOutput), nullptr);

  // Started by its bare name, the system searching PATH again (a script would only see the
  // path the system ran it under, so a shell shows its argv[0] here).
  ASSERT_EQ(symlink("/bin/sh", (c + "/mysh").c_str()), 0);
  child = Start("mysh", CommandLine("-c \"echo $0\""));
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(RunToEnd(*child).output, "mysh\n");
}

TEST_F(ProcessTest, LookupFailsWithoutPath) {
  ASSERT_EQ(mkdir((dir_ + "/bin").c_str(), 0755), 0);
  WriteFile(dir_ + "/bin/mytool", "#!/bin/sh\necho hi\n", 0755);
  setenv("PATH", (dir_ + "/bin").c_str(), 1);
  EXPECT_TRUE(FindProgram("mytool"));
  unsetenv("PATH");
  EXPECT_FALSE(FindProgram("mytool"));
  EXPECT_EQ(Start("mytool"), nullptr);
  EXPECT_FALSE(StartDetached("mytool", CommandLine(), ""));
}

TEST_F(ProcessTest, ArgumentsArriveAsSplitAfterTheProgramText) {
  const std::string script = Script("print_args.sh");
  CommandLine params(" --IN \"/home/user/my file.hex\"  plain\ta\"b ");
  params.AddQuoted("with \"quotes\" and  blanks").Add(" \"\"");
  ChildHandle child = Start(script, params);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(RunToEnd(*child).output,
            "[" + script + "]\n[--IN]\n[/home/user/my file.hex]\n[plain]\n[a\"b]\n"
            "[with \"quotes\" and  blanks]\n[]\n");
}

TEST_F(ProcessTest, TextsAreHandedOverInTheSystemEncoding) {
  // ISO-8859-15: 0xE4 is a-umlaut, 0xA4 the euro sign.
  ChildHandle child = Start(Script("print_args.sh"), CommandLine().AddWhole("\xE4\xA4"));
  ASSERT_NE(child, nullptr);
  std::string output = RunToEnd(*child).output;
  EXPECT_NE(output.find("[\xC3\xA4\xE2\x82\xAC]\n"), std::string::npos) << output;
}

TEST_F(ProcessTest, ChildChangesIntoTheDirectory) {
  const std::string script = Script("print_pwd.sh");
  const std::string sub = dir_ + "/sub dir";
  ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
  const struct {
    std::string directory;
    std::string expected;
  } cases[] = {
      {sub, sub},
      {"", CurrentDirectory()},
      {dir_ + "/does not exist", CurrentDirectory()},  // the child stays where it is
  };
  for (const auto& c : cases) {
    ChildHandle child = Start(script, CommandLine(), c.directory);
    ASSERT_NE(child, nullptr) << c.directory;
    EXPECT_EQ(RunToEnd(*child).output, c.expected + "\n") << c.directory;
  }
}

TEST_F(ProcessTest, LastLinesWithoutLineFeedAreKept) {
  ChildHandle child = Start(Script("last_line_no_lf.sh"));
  ASSERT_NE(child, nullptr);
  RunResult result = RunToEnd(*child);
  EXPECT_EQ(result.output, "first\nlast");
  EXPECT_EQ(result.errors, (std::vector<std::string>{"error one", "error last"}));
}

TEST_F(ProcessTest, OutputWrittenJustBeforeTheEndIsReadInFull) {
  ChildHandle child = Start(Script("big_output.sh"), CommandLine("300000"));
  ASSERT_NE(child, nullptr);
  std::string output = RunToEnd(*child).output;
  EXPECT_EQ(output, std::string(300000, 'x') + "END\n");
}

TEST_F(ProcessTest, OutputAndErrorsInterleaved) {
  ChildHandle child = Start(Script("interleaved.sh"));
  ASSERT_NE(child, nullptr);
  RunResult result = RunToEnd(*child);
  EXPECT_EQ(result.output, "out1\nout2\nout3\n");
  // The empty error line gives "" and so adds nothing.
  EXPECT_EQ(result.errors, (std::vector<std::string>{"err1", "err2"}));
}

TEST_F(ProcessTest, ReadOutputLineSplitsAtLineFeeds) {
  ChildHandle child = Start(Script("interleaved.sh"));
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(ReadOutputLine(*child), "out1");
  EXPECT_EQ(ReadOutputLine(*child), "out2");
  EXPECT_EQ(ReadOutputLine(*child), "out3");
  EXPECT_EQ(ReadOutputLine(*child), "");
  EXPECT_FALSE(IsRunning(*child));
}

TEST_F(ProcessTest, ReadErrorLineKeepsPartialLinesAndNeverWaits) {
  ChildHandle child = Start(Script("partial_error.sh"));
  ASSERT_NE(child, nullptr);
  ASSERT_EQ(ReadOutputLine(*child), "partial sent");  // "abc" is in the error pipe by now
  Clock::time_point start = Clock::now();
  EXPECT_EQ(ReadErrorLine(*child), "");
  EXPECT_EQ(ReadErrorLine(*child), "");
  EXPECT_LT(SecondsSince(start), 0.5);  // the script waits a second before the rest
  ASSERT_EQ(ReadOutputLine(*child), "rest sent");
  EXPECT_EQ(ReadErrorLine(*child), "abcdef");
  EXPECT_EQ(ReadErrorLine(*child), "ghi");
  EXPECT_EQ(ReadErrorLine(*child), "");
  while (IsRunning(*child)) WaitForActivity(*child, -1, 100);
  EXPECT_TRUE(TakeRemainingErrorLines(*child).empty());
}

TEST_F(ProcessTest, SlowWriterReadLineWaitsAvailableOutputDoesNot) {
  ChildHandle child = Start(Script("slow_writer.sh"));
  ASSERT_NE(child, nullptr);
  Clock::time_point start = Clock::now();
  EXPECT_EQ(AvailableOutput(*child), 0u);
  EXPECT_TRUE(IsRunning(*child));
  EXPECT_LT(SecondsSince(start), 0.5);
  EXPECT_EQ(ReadOutputLine(*child), "slow line");
  EXPECT_GE(SecondsSince(start), 1.5);
  EXPECT_EQ(ReadOutputLine(*child), "tail");
  EXPECT_FALSE(IsRunning(*child));
}

TEST_F(ProcessTest, WaitForActivityReturnsOnOutputOrExtraDescriptor) {
  ChildHandle child = Start(Script("slow_writer.sh"));
  ASSERT_NE(child, nullptr);
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  Clock::time_point start = Clock::now();
  WaitForActivity(*child, pipe_fds[0], 100);  // nothing arrives: the timeout ends it
  EXPECT_GE(SecondsSince(start), 0.09);
  ASSERT_EQ(write(pipe_fds[1], "x", 1), 1);
  start = Clock::now();
  WaitForActivity(*child, pipe_fds[0], 5000);
  EXPECT_LT(SecondsSince(start), 0.5);
  close(pipe_fds[0]);
  close(pipe_fds[1]);
  WaitForActivity(*child, -1, 5000);  // the first piece comes after a second
  EXPECT_GT(AvailableOutput(*child), 0u);
  TerminateChild(*child, 1000);
}

TEST_F(ProcessTest, ChildThatClosesItsOutputIsAwaited) {
  const std::string marker = dir_ + "/ended";
  ChildHandle child = Start(Script("close_stdout.sh"), CommandLine().AddQuoted(marker));
  ASSERT_NE(child, nullptr);
  RunToEnd(*child);
  // IsRunning reported the end only once the child had ended, after it left its marker.
  EXPECT_TRUE(g_file_test(marker.c_str(), G_FILE_TEST_EXISTS));
  EXPECT_EQ(ProcessState(ProcessId(*child)), 0);
}

TEST_F(ProcessTest, GrandchildKeepsTheRunGoingButTheChildIsCollected) {
  ChildHandle child = Start(Script("grandchild.sh"));
  ASSERT_NE(child, nullptr);
  const int pid = ProcessId(*child);
  EXPECT_EQ(ReadOutputLine(*child), "early");
  Clock::time_point start = Clock::now();
  while (ProcessState(pid) != 0 && SecondsSince(start) < 1.5) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(ProcessState(pid), 0) << "the direct child lingers";
  EXPECT_TRUE(IsRunning(*child));  // the grandchild still holds the pipe
  EXPECT_EQ(RunToEnd(*child).output, "late\n");
}

TEST_F(ProcessTest, ToolKilledBySignal) {
  ChildHandle child = Start(Script("killed.sh"));
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(RunToEnd(*child).output, "before\n");
  EXPECT_EQ(ProcessState(ProcessId(*child)), 0);
  EXPECT_EQ(EndSignal(*child), SIGKILL);
}

TEST_F(ProcessTest, AChildThatExitsEndedByNoSignalWhateverItsStatus) {
  for (const char* status : {"0", "1", "139"}) {
    ChildHandle child =
        StartProgram("/bin/sh", CommandLine("-c ").AddQuoted(std::string("exit ") + status), "",
                     kCaptureOutput | kCaptureErrors);
    ASSERT_NE(child, nullptr);
    RunToEnd(*child);
    EXPECT_EQ(EndSignal(*child), 0) << status;
  }
}

TEST_F(ProcessTest, BinaryBytesPassUnchanged) {
  ChildHandle child = Start(Script("binary.sh"));
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(RunToEnd(*child).output, std::string("a\0b\xFF\r\n\x01", 7));
}

TEST_F(ProcessTest, UncapturedStreamsAreInherited) {
  // Only the errors are captured: the output goes to our own standard output.
  ChildHandle child = StartProgram(Script("quick.sh"), CommandLine(), "", kCaptureErrors);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(AvailableOutput(*child), 0u);
  EXPECT_EQ(ReadOutputLine(*child), "");
  while (IsRunning(*child)) WaitForActivity(*child, -1, 100);
  EXPECT_EQ(TakeRemainingErrorLines(*child), std::vector<std::string>{"err"});
}

// A file that passes the lookup but cannot be executed gives no child, and the reason; the
// lookup's own failure is "not found".
TEST_F(ProcessTest, ProgramThatCannotBeExecutedGivesTheReason) {
  const std::string garbage = dir_ + "/garbage";
  WriteFile(garbage, std::string("\x7f" "ELF\x02\x01\x01 not really a program\n"), 0755);
  for (const std::string& program : {garbage, Script("missing_interpreter.sh")}) {
    ASSERT_TRUE(FindProgram(program)) << program;
    StartFailure failure;
    EXPECT_EQ(StartProgram(program, CommandLine(), "", kCaptureOutput | kCaptureErrors,
                           &failure),
              nullptr)
        << program;
    EXPECT_FALSE(failure.not_found) << program;
    EXPECT_NE(failure.reason, "") << program;
  }
  StartFailure failure;
  EXPECT_EQ(StartProgram(dir_ + "/missing", CommandLine(), "", kCaptureOutput, &failure),
            nullptr);
  EXPECT_TRUE(failure.not_found);
  EXPECT_EQ(CountZombieChildren(), 0);
}

// Without descriptors left, no pipe can be made: the reason says so.
TEST_F(ProcessTest, TooManyOpenFilesGivesTheReason) {
  const std::string quick = Script("quick.sh");
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  std::vector<int> taken;
  rlimit low = saved;
  low.rlim_cur = static_cast<rlim_t>(CountOpenDescriptors() + 8);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken.push_back(fd);
  StartFailure failure;
  ChildHandle child =
      StartProgram(quick, CommandLine(), "", kCaptureOutput | kCaptureErrors, &failure);
  for (int fd : taken) close(fd);
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(child, nullptr);
  EXPECT_FALSE(failure.not_found);
  EXPECT_NE(failure.reason.find("open files"), std::string::npos) << failure.reason;
}

TEST_F(ProcessTest, TerminateChildEndsEvenATermIgnoringTool) {
  for (const char* name : {"sleeper.sh", "ignore_term.sh"}) {
    ChildHandle child = Start(Script(name));
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(ReadOutputLine(*child), "ready");
    Clock::time_point start = Clock::now();
    TerminateChild(*child, 300);
    RunToEnd(*child);
    EXPECT_LT(SecondsSince(start), 5.0) << name;
    EXPECT_EQ(ProcessState(ProcessId(*child)), 0) << name;
  }
}

// Once the child is collected and nothing is left in its group, its process id may be
// another's: no signal goes there any more.
TEST_F(ProcessTest, NoSignalAfterTheGroupIsGone) {
  ChildHandle child = Start(Script("quick.sh"));
  ASSERT_NE(child, nullptr);
  RunToEnd(*child);
  EXPECT_TRUE(HasExited(*child));
  EXPECT_FALSE(GroupHasMembers(*child));
  EXPECT_FALSE(SignalGroup(*child, SIGTERM));
}

TEST_F(ProcessTest, ChildrenGetOnlyTheStandardDescriptors) {
  // A descriptor of ours without close-on-exec must not reach the child.
  int leaked = open("/dev/null", O_RDONLY);
  ASSERT_GE(leaked, 0);
  ChildHandle child = Start(Script("fd_state.sh"), CommandLine(std::to_string(leaked)));
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(RunToEnd(*child).output, "closed\n");
  child = Start(Script("fd_state.sh"), CommandLine("2"));
  EXPECT_EQ(RunToEnd(*child).output, "open\n");
  close(leaked);
}

TEST_F(ProcessTest, ManyRunsLeaveNoZombieAndNoDescriptor) {
  const std::string script = Script("quick.sh");
  const int descriptors = CountOpenDescriptors();
  for (int run = 0; run < 1000; ++run) {
    ChildHandle child = Start(script);
    ASSERT_NE(child, nullptr) << "run " << run;
    RunResult result = RunToEnd(*child);
    ASSERT_EQ(result.output, "out\n") << "run " << run;
    ASSERT_EQ(result.errors, std::vector<std::string>{"err"}) << "run " << run;
  }
  EXPECT_EQ(CountZombieChildren(), 0);
  EXPECT_EQ(CountOpenDescriptors(), descriptors);
}

TEST_F(ProcessTest, DroppedHandleStillGetsItsChildCollected) {
  ChildHandle child = Start(Script("quick.sh"));
  ASSERT_NE(child, nullptr);
  const int pid = ProcessId(*child);
  child.reset();
  Clock::time_point start = Clock::now();
  while (ProcessState(pid) != 0 && SecondsSince(start) < 5) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(ProcessState(pid), 0);
}

TEST_F(ProcessTest, DetachedProgramIsNeitherAwaitedNorLeftAsZombie) {
  const std::string report = dir_ + "/report";
  const std::string sub = dir_ + "/sub";
  ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
  ASSERT_TRUE(StartDetached(Script("detached.sh"), CommandLine().AddQuoted(report), sub));
  Clock::time_point start = Clock::now();
  while (!g_file_test(report.c_str(), G_FILE_TEST_EXISTS) && SecondsSince(start) < 5) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::istringstream lines(ReadFile(report));
  int parent = 0;
  std::string directory;
  lines >> parent;
  lines.ignore();
  std::getline(lines, directory);
  EXPECT_NE(parent, 0);
  EXPECT_NE(parent, getpid()) << "the detached program is our own child";
  EXPECT_EQ(directory, sub);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(CountZombieChildren(), 0);
  EXPECT_FALSE(StartDetached(dir_ + "/missing", CommandLine(), ""));
}

}  // namespace
}  // namespace vorlax
