// SPDX-License-Identifier: GPL-2.0-or-later
// The program's messages: standard error always, the console while one is set, and what came
// before the console held for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messages.h"

namespace vorlax {
namespace {

using Lines = std::vector<std::string>;

class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageConsole([](std::string_view) {});  // takes what earlier tests left held
    SetMessageConsole(nullptr);
  }
  void TearDown() override { SetMessageConsole(nullptr); }
};

TEST_F(MessagesTest, EveryMessageGoesToStandardErrorAndToTheConsoleWhileOneIsSet) {
  Lines console;
  ::testing::internal::CaptureStderr();
  ProgramMessage("before the window");
  SetMessageConsole([&console](std::string_view line) { console.emplace_back(line); });
  ProgramMessage("picDB.ini could not be saved: No space left on device");
  SetMessageConsole(nullptr);
  ProgramMessage("after the window");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "vorlaxgui: before the window\n"
            "vorlaxgui: picDB.ini could not be saved: No space left on device\n"
            "vorlaxgui: after the window\n");
  // What came before the console is shown in it once it is there.
  EXPECT_EQ(console, (Lines{"vorlaxgui: before the window",
                            "vorlaxgui: picDB.ini could not be saved: No space left on device"}));
}

TEST_F(MessagesTest, OnlyTheNewestHeldMessagesWaitForTheConsole) {
  ::testing::internal::CaptureStderr();
  for (size_t i = 0; i < kHeldMessages + 5; ++i) ProgramMessage(std::to_string(i));
  ::testing::internal::GetCapturedStderr();
  Lines console;
  SetMessageConsole([&console](std::string_view line) { console.emplace_back(line); });
  ASSERT_EQ(console.size(), kHeldMessages);
  EXPECT_EQ(console.front(), "vorlaxgui: 5");
  EXPECT_EQ(console.back(), "vorlaxgui: " + std::to_string(kHeldMessages + 4));
}

TEST_F(MessagesTest, AMessageWrittenByTheConsoleItselfGoesToStandardErrorOnly) {
  int calls = 0;
  SetMessageConsole([&calls](std::string_view) {
    ++calls;
    ProgramMessage("the console failed");
  });
  ::testing::internal::CaptureStderr();
  ProgramMessage("first");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "vorlaxgui: first\nvorlaxgui: the console failed\n");
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace vorlax
