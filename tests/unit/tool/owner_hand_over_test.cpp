// SPDX-License-Identifier: GPL-2.0-or-later
// The owner hand-over's command line and the check of the owner's name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tool/owner_hand_over.h"

namespace vorlax {
namespace {

using Args = std::vector<std::string>;

TEST(ChownCommandTest, OwnerIsOneArgumentAndPathAnother) {
  const struct {
    const char* owner;
    const char* path;
    const char* text;
    Args args;
  } cases[] = {
      {"pi", "/tmp/a.hex", "-h pi:pi \"/tmp/a.hex\"", {"-h", "pi:pi", "/tmp/a.hex"}},
      {"www-data",
       "/tmp/my dir/a b.hex",
       "-h www-data:www-data \"/tmp/my dir/a b.hex\"",
       {"-h", "www-data:www-data", "/tmp/my dir/a b.hex"}},
      // Even a text that the name check refuses would not be split.
      {"a b", "/x\"y.hex", "-h a b:a b \"/x\"y.hex\"", {"-h", "a b:a b", "/x\"y.hex"}},
      {"x\"y", "/a", "-h x\"y:x\"y \"/a\"", {"-h", "x\"y:x\"y", "/a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.owner);
    CommandLine line = ChownCommand(c.owner, c.path);
    EXPECT_EQ(line.Text(), c.text);
    EXPECT_EQ(line.Arguments(), c.args);
  }
}

TEST(ChownCommandTest, PlausibleOwnerNames) {
  const struct {
    std::string owner;
    bool plausible;
    std::string reason_holds;  // a word the reason must contain when refused
  } cases[] = {
      {"pi", true, ""},
      {"www-data", true, ""},
      {"user.name_1", true, ""},
      {"j\xC3\xA9r\xC3\xB4me", true, ""},  // letters of any script are fine
      {"\xC5\x81ukasz", true, ""},         // "\xC5\x81" holds bytes of C1 controls
      {"\xCE\xA9\xE6\x97\xA5\xF0\x9F\x98\x80", true, ""},
      {std::string(32, 'u'), true, ""},
      {std::string(33, 'u'), true, ""},  // directory services use long names
      {std::string(OwnerNameLimit(), 'u'), true, ""},
      {std::string(OwnerNameLimit() + 1, 'u'), false, std::to_string(OwnerNameLimit())},
      {"-R", false, "-"},
      {"--reference=/etc", false, "-"},
      {"a b", false, "blank"},
      {"a\tb", false, "blank"},
      {"pi\n", false, "control"},
      {std::string("p\0i", 3), false, "control"},
      {"p\x7Fi", false, "control"},
      {"p\xC2\x85i", false, "control"},  // a C1 control character
      {"p\xC2\xA0i", false, "blank"},    // no-break space
      {"a-b", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.owner);
    std::string why;
    EXPECT_EQ(IsPlausibleOwner(c.owner, why), c.plausible);
    if (!c.plausible) {
      EXPECT_NE(why.find(c.reason_holds), std::string::npos) << why;
    }
  }
}

TEST(ChownCommandTest, OwnerNameLimitIsTheSystemsLoginNameLimit) {
  const long system_limit = sysconf(_SC_LOGIN_NAME_MAX);
  if (system_limit > 1) {
    EXPECT_EQ(OwnerNameLimit(), static_cast<size_t>(system_limit - 1));
  }
  EXPECT_GE(OwnerNameLimit(), 32u);
  std::string why;
  EXPECT_TRUE(IsPlausibleOwner(std::string(8, 'u'), why, 8));
  EXPECT_FALSE(IsPlausibleOwner(std::string(9, 'u'), why, 8));
  EXPECT_EQ(why, "the owner name is longer than 8 characters");
  // The other rules hold whatever the limit.
  EXPECT_FALSE(IsPlausibleOwner("-x", why, 1000));
  EXPECT_FALSE(IsPlausibleOwner("a b", why, 1000));
}

}  // namespace
}  // namespace vorlax
