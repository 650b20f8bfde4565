// SPDX-License-Identifier: GPL-2.0-or-later
// Golden tests of the device operations' parameter strings and the argument vectors they stand
// for, and of the owner hand-over's command line and name check.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tool/action_commands.h"

namespace vorlax {
namespace {

using Args = std::vector<std::string>;

struct CommandCase {
  const char* name;
  Action action;
  ActionInputs inputs;
  std::string read_target;
  std::string text;
  Args args;
};

ActionInputs Inputs(const char* socket, const char* flag, const char* type, bool force,
                    const char* source) {
  ActionInputs inputs;
  inputs.socket_text = socket;
  inputs.family_flag = flag;
  inputs.type_text = type;
  inputs.force_type = force;
  inputs.source_file = source;
  return inputs;
}

TEST(ActionCommandTest, ParameterStringsAndArgumentsForEverySelection) {
  const CommandCase cases[] = {
      // The three reference strings of the tool's documentation.
      {"write",
       Action::kWrite,
       Inputs("28 Pin", "-F16", "PIC16F628", false, "/tmp/a.hex"),
       "",
       " --write --SOCKET 28 -F16  --IN \"/tmp/a.hex\"",
       {"--write", "--SOCKET", "28", "-F16", "--IN", "/tmp/a.hex"}},
      {"write forced",
       Action::kWrite,
       Inputs("28 Pin", "-F16", "PIC16F628", true, "/tmp/a.hex"),
       "",
       " --write --SOCKET 28 -F16 --PIC PIC16F628 --IN \"/tmp/a.hex\"",
       {"--write", "--SOCKET", "28", "-F16", "--PIC", "PIC16F628", "--IN", "/tmp/a.hex"}},
      {"erase",
       Action::kErase,
       Inputs("ICSP", "-F18", "PIC18F4550", false, "/tmp/a.hex"),
       "",
       " --erase --SOCKET ICSP -F18 ",
       {"--erase", "--SOCKET", "ICSP", "-F18"}},
      // Nothing selected, nothing typed: the blanks stay, the empty path is one argument.
      {"write empty",
       Action::kWrite,
       Inputs("", "", "", false, ""),
       "",
       " --write --SOCKET    --IN \"\"",
       {"--write", "--SOCKET", "--IN", ""}},
      {"write forced empty type",
       Action::kWrite,
       Inputs("28 Pin", "-F16", "", true, "/tmp/a.hex"),
       "",
       " --write --SOCKET 28 -F16 --PIC  --IN \"/tmp/a.hex\"",
       {"--write", "--SOCKET", "28", "-F16", "--PIC", "--IN", "/tmp/a.hex"}},
      {"write path with blanks",
       Action::kWrite,
       Inputs("ICSP", "", "X", false, "/tmp/my files/a b.hex"),
       "",
       " --write --SOCKET ICSP   --IN \"/tmp/my files/a b.hex\"",
       {"--write", "--SOCKET", "ICSP", "--IN", "/tmp/my files/a b.hex"}},
      {"write path with quote",
       Action::kWrite,
       Inputs("18 Pin", "-F16", "X", false, "/tmp/x\"y z.hex"),
       "",
       " --write --SOCKET 18 -F16  --IN \"/tmp/x\"y z.hex\"",
       {"--write", "--SOCKET", "18", "-F16", "--IN", "/tmp/x\"y z.hex"}},
      {"compare",
       Action::kCompare,
       Inputs("28 Pin", "-F16", "PIC16F628", true, "/tmp/a.hex"),
       "",
       " --compare --SOCKET 28 -F16 --IN \"/tmp/a.hex\"",
       {"--compare", "--SOCKET", "28", "-F16", "--IN", "/tmp/a.hex"}},
      {"compare quote and no family",
       Action::kCompare,
       Inputs("40 Pin", "", "", false, "/h/\"q\" f.hex"),
       "",
       " --compare --SOCKET 40  --IN \"/h/\"q\" f.hex\"",
       {"--compare", "--SOCKET", "40", "--IN", "/h/\"q\" f.hex"}},
      {"read",
       Action::kRead,
       Inputs("18 Pin", "-F16", "PIC16F628", true, "/src.hex"),
       "/tmp/out file.hex",
       " --read --SOCKET 18 -F16 --OUT \"/tmp/out file.hex\"",
       {"--read", "--SOCKET", "18", "-F16", "--OUT", "/tmp/out file.hex"}},
      {"read nothing selected",
       Action::kRead,
       Inputs("", "", "", false, ""),
       "/r\"x.hex",
       " --read --SOCKET   --OUT \"/r\"x.hex\"",
       {"--read", "--SOCKET", "--OUT", "/r\"x.hex"}},
      {"blank",
       Action::kBlank,
       Inputs("8 Pin", "", "PIC12F675", true, "/a.hex"),
       "",
       " --blank --SOCKET 8  ",
       {"--blank", "--SOCKET", "8"}},
      {"erase no socket",
       Action::kErase,
       Inputs("", "-F16", "", false, ""),
       "",
       " --erase --SOCKET  -F16 ",
       {"--erase", "--SOCKET", "-F16"}},
      {"remove",
       Action::kRemoveCp,
       Inputs("ICSP", "-F18K", "PIC18F25K20", true, "/a.hex"),
       "",
       " --remove --SOCKET ICSP -F18K ",
       {"--remove", "--SOCKET", "ICSP", "-F18K"}},
      {"reanimate unforced",
       Action::kReanimate,
       Inputs("40 Pin", "-F16", "PIC16F877A", false, "/a.hex"),
       "",
       " --reanimate --SOCKET 40 -F16 --PIC PIC16F877A",
       {"--reanimate", "--SOCKET", "40", "-F16", "--PIC", "PIC16F877A"}},
      {"reanimate empty type",
       Action::kReanimate,
       Inputs("40 Pin", "-F16", "", true, ""),
       "",
       " --reanimate --SOCKET 40 -F16 --PIC ",
       {"--reanimate", "--SOCKET", "40", "-F16", "--PIC"}},
      {"run unforced",
       Action::kRun,
       Inputs("8 Pin", "-F10", "PIC12F675", false, ""),
       "",
       " --run --SOCKET 8 -F10 --PIC PIC12F675",
       {"--run", "--SOCKET", "8", "-F10", "--PIC", "PIC12F675"}},
      {"run nothing selected",
       Action::kRun,
       Inputs("", "", "X", true, ""),
       "",
       " --run --SOCKET   --PIC X",
       {"--run", "--SOCKET", "--PIC", "X"}},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    CommandLine line = ActionCommand(c.action, c.inputs, c.read_target);
    EXPECT_EQ(line.Text(), c.text);
    EXPECT_EQ(line.Arguments(), c.args);
  }
}

TEST(ActionCommandTest, ForcedTypeArgumentOnlyWhenTicked) {
  EXPECT_EQ(ForcedTypeArgument(Inputs("", "", "PIC16F628", true, "")), "--PIC PIC16F628");
  EXPECT_EQ(ForcedTypeArgument(Inputs("", "", "PIC16F628", false, "")), "");
  EXPECT_EQ(ForcedTypeArgument(Inputs("", "", "", true, "")), "--PIC ");
}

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
