// SPDX-License-Identifier: GPL-2.0-or-later
// The fixture of the tests with two users sharing a directory: the two kinds of shared
// directory (world-writable and sticky, or a set-group-ID team folder) and the two users.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "test_files.h"

namespace vorlax::testing {

struct SharedDirectory {
  const char* label;
  mode_t mode;
  bool group_owned;  // the shared group owns it and, with the set-group-ID bit, its files
};
constexpr SharedDirectory kSharedDirectories[] = {{"sticky 1777", 01777, false},
                                                  {"set-group-ID 2770", 02770, true}};

// Public members: the tests' tables of cases set files up through them.
class TwoUsersTest : public ::testing::Test {
 public:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to set up two users' files";
    if (!SharedTestUsers(a_, b_, shared_)) {
      GTEST_SKIP() << "the test users vorlaxtest-a/-b cannot be made here";
    }
    if (b_.Run([] { return 0; }) != 0) GTEST_SKIP() << "cannot drop privileges here";
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
  }

  // A new shared directory of the given kind.
  std::string MakeShared(const SharedDirectory& kind, const std::string& name) {
    const std::string sub = dir_.File(name);
    EXPECT_EQ(::mkdir(sub.c_str(), 0755), 0);
    EXPECT_EQ(::chown(sub.c_str(), 0, kind.group_owned ? shared_ : 0), 0);
    EXPECT_EQ(::chmod(sub.c_str(), kind.mode), 0);
    return sub;
  }
  gid_t GroupOf(const SharedDirectory& kind, const TestUser& user) const {
    return kind.group_owned ? shared_ : user.gid;
  }

  TempDir dir_;
  TestUser a_, b_;
  gid_t shared_ = 0;
};

}  // namespace vorlax::testing
