// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the process facility: lookup, starting small shell scripts with captured or detached
// streams (read to their end by the reading loop), and that no child or descriptor is left
// behind, also beside GLib's own starts.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "../../support/files.h"
#include "../../support/processes.h"
#include "tool/process.h"
#include "tool/reading_loop.h"

namespace vorlax {
namespace {

using test_support::CountOpenDescriptors;
using test_support::CountZombieChildren;
using test_support::Eventually;
using test_support::NumberInFile;
using test_support::ProcessState;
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

struct RunResult {
  std::string output;
  std::vector<std::string> errors;
  RunEnd end = RunEnd::kEnded;
};

// Reads a run to its end as the tool runner does: output in chunks, every non-empty error
// line. A run that does not end within a generous while is cut short, and so fails.
RunResult RunToEnd(ChildProcess& child) {
  RunResult result;
  ReadingHooks hooks;
  hooks.output_chunk = [&](std::string_view chunk) { result.output += chunk; };
  hooks.error_line = [&](std::string_view line) {
    if (!line.empty()) result.errors.emplace_back(line);
  };
  const auto watchdog = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  hooks.termination_requested = [&] { return std::chrono::steady_clock::now() > watchdog; };
  result.end = ReadUntilEnd(child, hooks);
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
      {"empty", false}, {"not_executable", false}, {"directory", false}, {"missing", false},
      {"good", true},   {"link_to_good", true},
  };
  for (const auto& c : cases) {
    StartFailure failure;
    ChildHandle child =
        StartProgram(dir_ + "/" + c.name, CommandLine(), "", kCaptureOutput, &failure);
    EXPECT_EQ(child != nullptr, c.found) << c.name;
    if (child) {
      EXPECT_EQ(RunToEnd(*child).output, "hi\n") << c.name;
    } else {
      EXPECT_TRUE(failure.not_found) << c.name;
    }
  }
}

TEST_F(ProcessTest, LookupWalksPathSkippingEmptyEntries) {
  const std::string a = dir_ + "/a", b = dir_ + "/b", c = dir_ + "/c", e = dir_ + "/e";
  for (const std::string& d : {a, b, c, e}) ASSERT_EQ(mkdir(d.c_str(), 0755), 0);
  WriteFile(a + "/mytool", "#!/bin/sh\necho a\n", 0644);  // fails the check
  WriteFile(e + "/mytool", "", 0755);  // executable but empty: fails the check too
  WriteFile(b + "/mytool", "#!/bin/sh\nprintf '%s %s\\n' \"$0\" b\n", 0755);
  WriteFile(c + "/mytool", "#!/bin/sh\necho c\n", 0755);
  setenv("PATH", (":" + a + ":" + e + "::" + b + "/:" + c + ":").c_str(), 1);

  // The first file that passes the check runs, not an earlier one that failed it.
  ChildHandle child = Start("mytool");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(RunToEnd(*child).output, b + "/mytool b\n");
  EXPECT_TRUE(ProgramFound("mytool"));
  EXPECT_FALSE(ProgramFound(e + "/mytool"));
  EXPECT_TRUE(ProgramFound(b + "/mytool"));
  StartFailure failure;
  EXPECT_EQ(StartProgram("othertool", CommandLine(), "", kCaptureOutput, &failure), nullptr);
  EXPECT_TRUE(failure.not_found);

  // Started as the file that passed the check, with its bare name as argv[0] (a script would
  // only see the path the system ran it under, so a shell shows its argv[0] here).
  ASSERT_EQ(symlink("/bin/sh", (c + "/mysh").c_str()), 0);
  child = Start("mysh", CommandLine("-c \"echo $0\""));
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(RunToEnd(*child).output, "mysh\n");
}

TEST_F(ProcessTest, LookupFailsWithoutPath) {
  ASSERT_EQ(mkdir((dir_ + "/bin").c_str(), 0755), 0);
  WriteFile(dir_ + "/bin/mytool", "#!/bin/sh\necho hi\n", 0755);
  setenv("PATH", (dir_ + "/bin").c_str(), 1);
  ChildHandle child = Start("mytool");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(RunToEnd(*child).output, "hi\n");
  unsetenv("PATH");
  EXPECT_EQ(Start("mytool"), nullptr);
  EXPECT_FALSE(StartDetached("mytool", CommandLine(), ""));
}

TEST_F(ProcessTest, ArgumentsArriveAsSplitAfterTheProgramText) {
  const std::string script = Script("print_args.sh");
  CommandLine params(" --IN \"/home/user/my file.hex\"  plain\ta\"b ");
  params.AddQuoted("with \"quotes\" and  blanks").Add(" \"\"");
  ChildHandle child = Start(script, params);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(RunToEnd(*child).output, "[" + script +
                                         "]\n[--IN]\n[/home/user/my file.hex]\n[plain]\n[a\"b]\n"
                                         "[with \"quotes\" and  blanks]\n[]\n");
}

TEST_F(ProcessTest, ArgumentsAreHandedOverWithTheirBytes) {
  // UTF-8 in two scripts, and bytes that are no UTF-8.
  ChildHandle child = Start(Script("print_args.sh"), CommandLine()
                                                         .AddWhole("\xC3\xA4\xE2\x82\xAC")
                                                         .Add(" ")
                                                         .AddQuoted("\xD0\x96 \xE6\x97\xA5\xE9"));
  ASSERT_NE(child, nullptr);
  std::string output = RunToEnd(*child).output;
  EXPECT_NE(output.find("[\xC3\xA4\xE2\x82\xAC]\n[\xD0\x96 \xE6\x97\xA5\xE9]\n"), std::string::npos)
      << output;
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

TEST_F(ProcessTest, ChildThatClosesItsOutputIsAwaited) {
  const std::string marker = dir_ + "/ended";
  ChildHandle child = Start(Script("close_stdout.sh"), CommandLine().AddQuoted(marker));
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(RunToEnd(*child).end, RunEnd::kEnded);
  // The run ended only once the child had ended, after it left its marker, and collected it.
  EXPECT_TRUE(g_file_test(marker.c_str(), G_FILE_TEST_EXISTS));
  EXPECT_EQ(CountZombieChildren(), 0);
}

TEST_F(ProcessTest, ToolKilledBySignal) {
  ChildHandle child = Start(Script("killed.sh"));
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(RunToEnd(*child).output, "before\n");
  EXPECT_EQ(CountZombieChildren(), 0);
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
  EXPECT_TRUE(StreamAtEnd(*child, Stream::kOutput));
  EXPECT_EQ(StreamFd(*child, Stream::kOutput), -1);
  RunResult result = RunToEnd(*child);
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors, std::vector<std::string>{"err"});
}

// A file that passes the lookup but cannot be executed gives no child, and the reason (so it
// was found); the lookup's own failure is "not found". The child that failed is collected.
TEST_F(ProcessTest, ProgramThatCannotBeExecutedGivesTheReason) {
  const std::string garbage = dir_ + "/garbage";
  WriteFile(garbage,
            std::string("\x7f"
                        "ELF\x02\x01\x01 not really a program\n"),
            0755);
  for (const std::string& program : {garbage, Script("missing_interpreter.sh")}) {
    StartFailure failure;
    EXPECT_EQ(StartProgram(program, CommandLine(), "", kCaptureOutput | kCaptureErrors, &failure),
              nullptr)
        << program;
    EXPECT_FALSE(failure.not_found) << program;
    EXPECT_NE(failure.reason, "") << program;
  }
  StartFailure failure;
  EXPECT_EQ(StartProgram(dir_ + "/missing", CommandLine(), "", kCaptureOutput, &failure), nullptr);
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
  // The first start makes what lasts as long as the process (the SIGCHLD notice).
  ChildHandle first = Start(script);
  ASSERT_NE(first, nullptr);
  RunToEnd(*first);
  first.reset();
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

// A handle dropped before its child was collected, while the child runs or once it has ended:
// the child is collected all the same, and no zombie is left.
TEST_F(ProcessTest, DroppedHandleStillGetsItsChildCollected) {
  const std::string pid_file = dir_ + "/pid";
  const std::string go = dir_ + "/go";
  // Tells its process id, then waits (boundedly) for the go.
  const std::string script = dir_ + "/waits_for_go.sh";
  WriteFile(script,
            "#!/bin/sh\necho $$ > '" + pid_file + ".new'; mv '" + pid_file + ".new' '" + pid_file +
                "'\nn=0; while [ ! -e '" + go + "' ] && [ $n -lt 3000 ]; do " +
                "sleep 0.01; n=$((n+1)); done\n",
            0755);
  for (bool ended_before_the_drop : {false, true}) {
    SCOPED_TRACE(ended_before_the_drop ? "ended before the drop" : "running at the drop");
    unlink(pid_file.c_str());
    unlink(go.c_str());
    ChildHandle child = Start(script);
    ASSERT_NE(child, nullptr);
    int pid = 0;
    ASSERT_TRUE(Eventually([&] { return (pid = NumberInFile(pid_file)) > 0; }));
    if (ended_before_the_drop) {
      std::ofstream(go).close();
      ASSERT_TRUE(Eventually([&] { return ProcessState(pid) == 'Z'; }));
    }
    child.reset();
    if (!ended_before_the_drop) {
      EXPECT_NE(ProcessState(pid), 0) << "the drop ended the child";
      std::ofstream(go).close();
    }
    EXPECT_TRUE(Eventually([&] { return ProcessState(pid) == 0; })) << "left a zombie";
  }
  EXPECT_EQ(CountZombieChildren(), 0);
}

// GLib's own starts (a command run to its end, a detached start) are not disturbed by the
// facility's SIGCHLD handler, installed by the first captured start.
TEST_F(ProcessTest, GLibStartsWorkBesideTheFacility) {
  ChildHandle child = Start(Script("quick.sh"));
  ASSERT_NE(child, nullptr);
  RunToEnd(*child);
  gchar* argv[] = {const_cast<gchar*>("/bin/sh"), const_cast<gchar*>("-c"),
                   const_cast<gchar*>("echo synchronous; exit 3"), nullptr};
  gchar* output = nullptr;
  gint wait_status = 0;
  ASSERT_TRUE(g_spawn_sync(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, &output,
                           nullptr, &wait_status, nullptr));
  EXPECT_STREQ(output, "synchronous\n");
  g_free(output);
  ASSERT_TRUE(WIFEXITED(wait_status));
  EXPECT_EQ(WEXITSTATUS(wait_status), 3);

  const std::string marker = dir_ + "/detached";
  const std::string command = "touch '" + marker + "'";
  gchar* detached_argv[] = {const_cast<gchar*>("/bin/sh"), const_cast<gchar*>("-c"),
                            const_cast<gchar*>(command.c_str()), nullptr};
  ASSERT_TRUE(g_spawn_async(nullptr, detached_argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr,
                            nullptr, nullptr));
  EXPECT_TRUE(Eventually([&] { return g_file_test(marker.c_str(), G_FILE_TEST_EXISTS); }));
  EXPECT_EQ(CountZombieChildren(), 0);
}

TEST_F(ProcessTest, DetachedProgramIsNeitherAwaitedNorLeftAsZombie) {
  const std::string report = dir_ + "/report";
  const std::string sub = dir_ + "/sub";
  ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
  ASSERT_TRUE(StartDetached(Script("detached.sh"), CommandLine().AddQuoted(report), sub));
  ASSERT_TRUE(Eventually([&] { return g_file_test(report.c_str(), G_FILE_TEST_EXISTS); }));
  std::istringstream lines(ReadFile(report));
  int parent = 0;
  std::string directory;
  lines >> parent;
  lines.ignore();
  std::getline(lines, directory);
  EXPECT_NE(parent, 0);
  EXPECT_NE(parent, getpid()) << "the detached program is our own child";
  EXPECT_EQ(directory, sub);
  // The intermediate child was collected before StartDetached returned.
  EXPECT_EQ(CountZombieChildren(), 0);
  EXPECT_FALSE(StartDetached(dir_ + "/missing", CommandLine(), ""));
}

}  // namespace
}  // namespace vorlax
