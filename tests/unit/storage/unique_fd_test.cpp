// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the file descriptor owner: it closes what it holds exactly once, when it goes out of
// scope, is reset, or is moved onto.
#include "storage/unique_fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

namespace vorlax {
namespace {

// Each test opens /dev/null through OpenNull, lets an owner hold the descriptor and then asks the
// kernel with F_GETFD, which fails on a closed number, whether it is still open. The numbers are
// kept in plain ints because an owner no longer knows them once it has closed or given them up. No
// other descriptor may be opened between a close and its check, since the kernel hands out the
// lowest free number again.
bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

int OpenNull() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

TEST(UniqueFdTest, ClosesWhenItGoesOutOfScope) {
  int fd = -1;
  {
    UniqueFd owner(OpenNull());
    fd = owner.get();
    ASSERT_TRUE(owner.valid());
    EXPECT_TRUE(IsOpen(fd));
  }
  EXPECT_FALSE(IsOpen(fd));
}

TEST(UniqueFdTest, ResetClosesTheOldAndTakesTheNew) {
  UniqueFd owner(OpenNull());
  const int first = owner.get();
  // Opened while the first is still held, so the two numbers differ and the check on the first
  // cannot meet the second.
  const int second = OpenNull();
  ASSERT_GE(second, 0);
  owner.reset(second);
  EXPECT_FALSE(IsOpen(first));
  EXPECT_EQ(owner.get(), second);
  EXPECT_TRUE(IsOpen(second));
  owner.reset();
  EXPECT_FALSE(owner.valid());
  EXPECT_FALSE(IsOpen(second));
}

TEST(UniqueFdTest, ReleaseGivesTheDescriptorUpWithoutClosing) {
  int fd = -1;
  {
    UniqueFd owner(OpenNull());
    fd = owner.release();
    EXPECT_FALSE(owner.valid());
  }
  EXPECT_TRUE(IsOpen(fd));
  ::close(fd);
}

TEST(UniqueFdTest, MovingHandsOverAndClosesWhatTheTargetHeld) {
  UniqueFd source(OpenNull());
  UniqueFd target(OpenNull());
  const int moved = source.get();
  const int replaced = target.get();
  target = std::move(source);
  EXPECT_FALSE(source.valid());
  EXPECT_EQ(target.get(), moved);
  EXPECT_FALSE(IsOpen(replaced));
  UniqueFd constructed(std::move(target));
  EXPECT_FALSE(target.valid());
  EXPECT_EQ(constructed.get(), moved);
  EXPECT_TRUE(IsOpen(moved));
}

TEST(UniqueFdTest, CloseReportsSuccessAndLeavesNothingHeld) {
  UniqueFd owner(OpenNull());
  const int fd = owner.get();
  EXPECT_TRUE(owner.Close());
  EXPECT_FALSE(owner.valid());
  EXPECT_FALSE(IsOpen(fd));
  EXPECT_TRUE(owner.Close());  // nothing held: nothing to close
}

}  // namespace
}  // namespace vorlax
