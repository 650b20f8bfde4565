// SPDX-License-Identifier: GPL-2.0-or-later
// The device operations' parameter strings: the exact strings the tool is given (its language, so
// one golden table of them), and the rules every row of the action table follows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool/action_commands.h"
#include "tool/action_table.h"
#include "../../support/action_arguments.h"

namespace vorlax {
namespace {

using Args = std::vector<std::string>;
using test_support::Inputs;

struct CommandCase {
  const char* name;
  int button;  // the row of the action table
  ActionInputs inputs;
  std::string read_target;
  std::string text;
  Args args;
};

TEST(ActionCommandTest, TheToolGetsTheseParameterStrings) {
  const CommandCase cases[] = {
      // The three reference strings of the tool's documentation.
      {"write",
       kWriteButton,
       Inputs("28 Pin", "-F16", "PIC16F628", false, "/tmp/a.hex"),
       "",
       " --write --SOCKET 28 -F16  --IN \"/tmp/a.hex\"",
       {"--write", "--SOCKET", "28", "-F16", "--IN", "/tmp/a.hex"}},
      {"write forced",
       kWriteButton,
       Inputs("28 Pin", "-F16", "PIC16F628", true, "/tmp/a.hex"),
       "",
       " --write --SOCKET 28 -F16 --PIC PIC16F628 --IN \"/tmp/a.hex\"",
       {"--write", "--SOCKET", "28", "-F16", "--PIC", "PIC16F628", "--IN", "/tmp/a.hex"}},
      {"erase",
       kEraseButton,
       Inputs("ICSP", "-F18", "PIC18F4550", false, "/tmp/a.hex"),
       "",
       " --erase --SOCKET ICSP -F18 ",
       {"--erase", "--SOCKET", "ICSP", "-F18"}},
      // Nothing selected, nothing typed: the blanks stay, the empty path is one argument.
      {"write empty",
       kWriteButton,
       Inputs("", "", "", false, ""),
       "",
       " --write --SOCKET    --IN \"\"",
       {"--write", "--SOCKET", "--IN", ""}},
      {"write forced empty type",
       kWriteButton,
       Inputs("28 Pin", "-F16", "", true, "/tmp/a.hex"),
       "",
       " --write --SOCKET 28 -F16 --PIC  --IN \"/tmp/a.hex\"",
       {"--write", "--SOCKET", "28", "-F16", "--PIC", "--IN", "/tmp/a.hex"}},
      {"write path with blanks",
       kWriteButton,
       Inputs("ICSP", "", "X", false, "/tmp/my files/a b.hex"),
       "",
       " --write --SOCKET ICSP   --IN \"/tmp/my files/a b.hex\"",
       {"--write", "--SOCKET", "ICSP", "--IN", "/tmp/my files/a b.hex"}},
      {"write path with quote",
       kWriteButton,
       Inputs("18 Pin", "-F16", "X", false, "/tmp/x\"y z.hex"),
       "",
       " --write --SOCKET 18 -F16  --IN \"/tmp/x\"y z.hex\"",
       {"--write", "--SOCKET", "18", "-F16", "--IN", "/tmp/x\"y z.hex"}},
      {"compare",
       kCompareButton,
       Inputs("28 Pin", "-F16", "PIC16F628", true, "/tmp/a.hex"),
       "",
       " --compare --SOCKET 28 -F16 --IN \"/tmp/a.hex\"",
       {"--compare", "--SOCKET", "28", "-F16", "--IN", "/tmp/a.hex"}},
      {"compare quote and no family",
       kCompareButton,
       Inputs("40 Pin", "", "", false, "/h/\"q\" f.hex"),
       "",
       " --compare --SOCKET 40  --IN \"/h/\"q\" f.hex\"",
       {"--compare", "--SOCKET", "40", "--IN", "/h/\"q\" f.hex"}},
      {"read",
       kReadButton,
       Inputs("18 Pin", "-F16", "PIC16F628", true, "/src.hex"),
       "/tmp/out file.hex",
       " --read --SOCKET 18 -F16 --OUT \"/tmp/out file.hex\"",
       {"--read", "--SOCKET", "18", "-F16", "--OUT", "/tmp/out file.hex"}},
      {"read nothing selected",
       kReadButton,
       Inputs("", "", "", false, ""),
       "/r\"x.hex",
       " --read --SOCKET   --OUT \"/r\"x.hex\"",
       {"--read", "--SOCKET", "--OUT", "/r\"x.hex"}},
      {"blank",
       kBlankButton,
       Inputs("8 Pin", "", "PIC12F675", true, "/a.hex"),
       "",
       " --blank --SOCKET 8  ",
       {"--blank", "--SOCKET", "8"}},
      {"erase no socket",
       kEraseButton,
       Inputs("", "-F16", "", false, ""),
       "",
       " --erase --SOCKET  -F16 ",
       {"--erase", "--SOCKET", "-F16"}},
      {"remove",
       kRemoveCpButton,
       Inputs("ICSP", "-F18K", "PIC18F25K20", true, "/a.hex"),
       "",
       " --remove --SOCKET ICSP -F18K ",
       {"--remove", "--SOCKET", "ICSP", "-F18K"}},
      {"reanimate unforced",
       kReanimateButton,
       Inputs("40 Pin", "-F16", "PIC16F877A", false, "/a.hex"),
       "",
       " --reanimate --SOCKET 40 -F16 --PIC PIC16F877A",
       {"--reanimate", "--SOCKET", "40", "-F16", "--PIC", "PIC16F877A"}},
      {"reanimate empty type",
       kReanimateButton,
       Inputs("40 Pin", "-F16", "", true, ""),
       "",
       " --reanimate --SOCKET 40 -F16 --PIC ",
       {"--reanimate", "--SOCKET", "40", "-F16", "--PIC"}},
      {"run unforced",
       kRunButton,
       Inputs("8 Pin", "-F10", "PIC12F675", false, ""),
       "",
       " --run --SOCKET 8 -F10 --PIC PIC12F675",
       {"--run", "--SOCKET", "8", "-F10", "--PIC", "PIC12F675"}},
      {"run nothing selected",
       kRunButton,
       Inputs("", "", "X", true, ""),
       "",
       " --run --SOCKET   --PIC X",
       {"--run", "--SOCKET", "--PIC", "X"}},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ActionRow* row = ActionOfButton(c.button);
    ASSERT_NE(row, nullptr);
    CommandLine line = ActionCommand(*row, c.inputs, c.read_target);
    EXPECT_EQ(line.Text(), c.text);
    EXPECT_EQ(line.Arguments(), c.args);
  }
}

TEST(ActionCommandTest, ForcedTypeArgumentOnlyWhenTicked) {
  EXPECT_EQ(ForcedTypeArgument(Inputs("", "", "PIC16F628", true, "")), "--PIC PIC16F628");
  EXPECT_EQ(ForcedTypeArgument(Inputs("", "", "PIC16F628", false, "")), "");
  EXPECT_EQ(ForcedTypeArgument(Inputs("", "", "", true, "")), "--PIC ");
}

// What a row says it takes is what its string holds, for every row and selection: the option,
// the socket and the family switch first, then the type (always, or only when forced), the
// source file, the file read into and the trailing blank, each only when the row takes it.
TEST(ActionCommandTest, EveryRowsStringHoldsWhatTheRowTakes) {
  const ActionInputs selections[] = {
      Inputs("28 Pin", "-F16", "PIC16F628", false, "/tmp/a b.hex"),
      Inputs("ICSP", "-F18", "PIC18F4550", true, "/src/x.hex"),
      Inputs("8 Pin", "", "PIC12F675", true, "/s.hex"),
  };
  const std::string target = "/tmp/read into.hex";
  for (const ActionRow& row : kActionTable) {
    SCOPED_TRACE(row.option);
    for (const ActionInputs& inputs : selections) {
      SCOPED_TRACE(inputs.socket_text + " " + inputs.family_flag);
      const CommandLine line = ActionCommand(row, inputs, target);
      const std::string socket = inputs.socket_text.substr(0, inputs.socket_text.find(' '));
      const std::string head =
          std::string(" ") + row.option + " --SOCKET " + socket + " " + inputs.family_flag;
      EXPECT_EQ(line.Text().rfind(head, 0), 0u) << line.Text();
      const Args expected = test_support::ExpectedActionArguments(row, inputs, target);
      EXPECT_EQ(line.Arguments(), expected) << line.Text();
      // The paths are quoted, whole, in the text.
      const bool quoted_source =
          line.Text().find(" --IN \"" + inputs.source_file + "\"") != std::string::npos;
      EXPECT_EQ(quoted_source, UsesSourceFile(row)) << line.Text();
      const bool quoted_target = line.Text().find(" --OUT \"" + target + "\"") != std::string::npos;
      EXPECT_EQ(quoted_target, (row.takes & kTakesChosenFile) != 0) << line.Text();
      EXPECT_EQ(line.Text().back() == ' ', (row.takes & kTakesTrailingBlank) != 0) << line.Text();
    }
  }
}

// The rows are whole and each is an action of its own: its option, button and label are no
// other row's, and the label marks the letter Alt presses once.
TEST(ActionTableTest, EveryRowIsAnActionOfItsOwn) {
  for (size_t i = 0; i < kActionCount; ++i) {
    const ActionRow& row = kActionTable[i];
    SCOPED_TRACE(row.option);
    EXPECT_EQ(ActionOfButton(row.button), &row);
    const std::string label = row.label;
    const size_t mark = label.find('_');
    ASSERT_NE(mark, std::string::npos);
    EXPECT_EQ(label.find('_', mark + 1), std::string::npos);
    EXPECT_LT(mark + 1, label.size());
    for (size_t j = 0; j < i; ++j) {
      EXPECT_STRNE(kActionTable[j].option, row.option);
      EXPECT_STRNE(kActionTable[j].label, row.label);
    }
  }
  EXPECT_EQ(ActionOfButton(kActionsFrame), nullptr);
  EXPECT_EQ(ActionOfButton(kFirstHexEditor), nullptr);
}

}  // namespace
}  // namespace vorlax
