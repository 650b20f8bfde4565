// SPDX-License-Identifier: GPL-2.0-or-later
// The HEX tabs against the recording window: a file's tab replaces those of its label.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/widget_ids.h"
#include "models/hex_view.h"
#include "../support/recording_window.h"

namespace vorlax {
namespace {

using Lines = std::vector<std::string>;
using testing::RecordingWindow;

class HexViewTest : public ::testing::Test {
 protected:
  RecordingWindow window_;
};

TEST_F(HexViewTest, AFileOfAShownNameReplacesItsTabAtTheEnd) {
  ShowHexFile(window_, "/a/one.hex");
  ShowHexFile(window_, "/a/two.hex");
  ShowHexFile(window_, "/b/one.hex");
  EXPECT_EQ(window_.TabLabels(), (Lines{"Burning", "Settings", "Info", "two.hex", "one.hex"}));
  EXPECT_EQ(window_.tabs.back().path, "/b/one.hex");
  EXPECT_EQ(window_.current_tab, kBurningTab);
}

TEST_F(HexViewTest, AFixedTabOfTheSameLabelStays) {
  ShowHexFile(window_, "/x/Info");
  EXPECT_EQ(window_.TabLabels(), (Lines{"Burning", "Settings", "Info", "Info"}));
}

}  // namespace
}  // namespace vorlax
