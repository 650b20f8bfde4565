// SPDX-License-Identifier: GPL-2.0-or-later
// The tool folder chosen with "Select" on the real window: the chooser's request and preset, the
// folder taken with its bytes into the tool directory and the entry, and no event raised by it.
#include <string>

#include "base/app_state.h"
#include "base/text.h"
#include "base/widget_ids.h"
#include "base/window.h"
#include "gui/events.h"
#include "gui/window.h"
#include "gui/widgets.h"
#include "gui_fixture.h"
#include "tool/tool_folder.h"

namespace vorlax::gui::testing {
namespace {

class ToolFolderTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    BuildWindowOnly();
  }
};

TEST_F(ToolFolderTest, SelectToolDirectoryTakesTheChosenFolder) {
  dialogs_.chosen.push_back("/some/dir");
  const int events_before = QueuedEventCount();
  SelectToolDirectory(MainWindowInterface(), state_);
  ASSERT_EQ(dialogs_.Count(DialogCall::kChooser), 1);
  const ChooserRequest& request = dialogs_.calls[0].request;
  EXPECT_EQ(request.title, "Please select the path to vorlax!");
  EXPECT_EQ(request.mode, ChooserMode::kFolder);
  EXPECT_EQ(request.preset, "./");  // the default "." opens as a folder
  EXPECT_EQ(GetText(kToolPathEntry), "/some/dir/");
  EXPECT_EQ(state_.tool_directory, "/some/dir/");
  // Setting the entry from the program raises no event.
  EXPECT_EQ(QueuedEventCount(), events_before);

  // Next time the chooser opens there; cancelling changes nothing.
  dialogs_.chosen.push_back("");
  SelectToolDirectory(MainWindowInterface(), state_);
  ASSERT_EQ(dialogs_.Count(DialogCall::kChooser), 2);
  EXPECT_EQ(dialogs_.calls[1].request.preset, "/some/dir/");
  EXPECT_EQ(GetText(kToolPathEntry), "/some/dir/");
  EXPECT_EQ(state_.tool_directory, "/some/dir/");

  // An empty tool directory gives no preset.
  state_.tool_directory = "";
  SelectToolDirectory(MainWindowInterface(), state_);
  EXPECT_EQ(dialogs_.calls[2].request.preset, "");
  EXPECT_EQ(state_.tool_directory, "");
}

// A folder in any script, also one whose bytes are no UTF-8, becomes the tool directory with its
// bytes; the entry shows it (in its display form).
TEST_F(ToolFolderTest, AChosenFolderOfAnyNameBecomesTheToolDirectory) {
  for (const std::string folder : {"/data/\xE2\x82\xAC"
                                   "dir",
                                   "/data/\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82\xD1\x8B",
                                   "/data/\xE6\x97\xA5 \xF0\x9F\x98\x80", "/data/caf\xE9"}) {
    SCOPED_TRACE(folder);
    dialogs_.chosen.push_back(folder);
    SelectToolDirectory(MainWindowInterface(), state_);
    EXPECT_EQ(state_.tool_directory, folder + "/");
    EXPECT_EQ(GetText(kToolPathEntry), DisplayForm(folder + "/"));
  }
  EXPECT_EQ(dialogs_.Count(DialogCall::kMessage), 0);
}

}  // namespace
}  // namespace vorlax::gui::testing
