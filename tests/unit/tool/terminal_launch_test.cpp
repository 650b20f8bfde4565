// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the tool modes in a terminal against the recording window: the firmware file's
// chooser. (Starting the terminal itself is tested on the real window, tests/gui.)
#include "tool/terminal_launch.h"

#include <gtest/gtest.h>

#include "base/app_state.h"
#include "../support/recording_window.h"

namespace vorlax {
namespace {

using testing::RecordingWindow;

class TerminalLaunchTest : public ::testing::Test {
 protected:
  RecordingWindow window_;
  AppState state_;
};

TEST_F(TerminalLaunchTest, TheFirmwareChooserStartsAtTheLastFirmwareAndCancelStartsNothing) {
  state_.settings.last_firmware = "/fw/old.hex";
  StartFirmwareUpdate(window_, state_);
  ASSERT_EQ(window_.chooser_requests.size(), 1u);
  EXPECT_EQ(window_.chooser_requests[0].title,
            "Please select the HEX-File for the Brenner8 firmware!");
  EXPECT_EQ(window_.chooser_requests[0].preset, "/fw/old.hex");
  EXPECT_EQ(state_.settings.last_firmware, "/fw/old.hex");
}

}  // namespace
}  // namespace vorlax
