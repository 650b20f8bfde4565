// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of reading the start of a file up to a bound.
#include "storage/bounded_read.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "storage/unique_fd.h"
#include "test_files.h"

namespace vorlax {
namespace {

// Checks the bounded read on real files: which bytes arrive, whether the end of the file was
// reached within the bound, and what becomes of the descriptor's offset. The return value tells
// only whether reading worked; a file longer than the bound is still a success, with the complete
// flag false.
TEST(ReadUpToTest, BoundAndCompleteness) {
  const struct {
    std::string content;
    size_t limit;
    std::string read;
    bool complete;
  } cases[] = {
      {"", 0, "", true},
      {"", 10, "", true},
      {"abc", 10, "abc", true},
      {"abc", 3, "abc", true},    // exactly the bound: the end is reached within it
      {"abcd", 3, "abc", false},  // one byte more: the file goes on
      {"abc", 0, "", false},
      {std::string(200000, 'x'), 150000, std::string(150000, 'x'), false},
      {std::string(200000, 'y'), 200000, std::string(200000, 'y'), true},
  };
  testing::TempDir dir;
  for (const auto& c : cases) {
    const std::string path = dir.File("file");
    testing::WriteFile(path, c.content);
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(fd.valid());
    // Both results start out wrong, the text as leftovers and the flag as the opposite of what is
    // expected, so a call that failed to set either would show.
    std::string out = "left over";
    bool complete = !c.complete;
    ASSERT_TRUE(ReadUpTo(fd.get(), c.limit, out, complete));
    EXPECT_EQ(out, c.read) << c.content.size() << " bytes, limit " << c.limit;
    EXPECT_EQ(complete, c.complete) << c.content.size() << " bytes, limit " << c.limit;
  }
}

TEST(ReadUpToTest, ReadsFromTheStartAndKeepsTheOffset) {
  testing::TempDir dir;
  const std::string path = dir.File("file");
  testing::WriteFile(path, "0123456789");
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC));
  ASSERT_TRUE(fd.valid());
  // The offset is moved to 4 first: the read must still begin at byte 0, and the final lseek,
  // which moves nothing, must find 4 again.
  ASSERT_EQ(::lseek(fd.get(), 4, SEEK_SET), 4);
  std::string out;
  bool complete = false;
  ASSERT_TRUE(ReadUpTo(fd.get(), 100, out, complete));
  EXPECT_EQ(out, "0123456789");
  EXPECT_TRUE(complete);
  EXPECT_EQ(::lseek(fd.get(), 0, SEEK_CUR), 4);
}

TEST(ReadUpToTest, FailsOnADescriptorThatCannotBeRead) {
  testing::TempDir dir;
  const std::string path = dir.File("file");
  testing::WriteFile(path, "text");
  UniqueFd write_only(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
  ASSERT_TRUE(write_only.valid());
  std::string out;
  // Starts as true so that the failing call has to clear it; errno is zeroed for the same reason,
  // to make EBADF come from this read.
  bool complete = true;
  errno = 0;
  EXPECT_FALSE(ReadUpTo(write_only.get(), 100, out, complete));
  EXPECT_EQ(errno, EBADF);
  EXPECT_FALSE(complete);
}

}  // namespace
}  // namespace vorlax
