// SPDX-License-Identifier: GPL-2.0-or-later
// The window rules that every handler shares: what a chooser hands back, the HEX chooser that
// remembers its file, and the settings shown by widgets.
#include <gtest/gtest.h>

#include "base/settings_widgets.h"
#include "base/widget_ids.h"
#include "base/window.h"
#include "../support/recording_window.h"

namespace vorlax {
namespace {

using testing::RecordingWindow;

struct ChooserCase {
  const char* what;
  ChooserMode mode;
  std::string system_path;  // what the chooser returns
  std::string expected;     // "" cancelled
};

// Every name comes back with its bytes, whatever its script, also one that is no UTF-8.
TEST(ChoosePathTest, EveryNameComesBackAsTheSystemGaveIt) {
  const ChooserCase cases[] = {
      {"cancelled", ChooserMode::kOpen, "", ""},
      {"plain file", ChooserMode::kOpen, "/data/a.hex", "/data/a.hex"},
      {"umlaut and euro sign", ChooserMode::kSave, "/data/\xC3\xA4\xE2\x82\xAC.hex",
       "/data/\xC3\xA4\xE2\x82\xAC.hex"},
      {"folder gains its slash", ChooserMode::kFolder, "/data/tool", "/data/tool/"},
      {"folder keeps its slash", ChooserMode::kFolder, "/", "/"},
      {"Greek", ChooserMode::kOpen, "/data/\xCE\xA9.hex", "/data/\xCE\xA9.hex"},
      {"Cyrillic folder", ChooserMode::kFolder, "/\xD0\x9F\xD1\x80", "/\xD0\x9F\xD1\x80/"},
      {"bytes that are no UTF-8", ChooserMode::kFolder, "/data/\xFF", "/data/\xFF/"},
  };
  for (const ChooserCase& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingWindow window;
    window.chosen.push_back(c.system_path);
    ChooserRequest request;
    request.mode = c.mode;
    request.title = "Pick";
    EXPECT_EQ(ChoosePath(window, request), c.expected);
    EXPECT_TRUE(window.Calls("message ").empty());
  }
}

// A name with a line break, from the chooser or its recently used list, is refused as a name
// that no settings line can keep.
TEST(ChoosePathTest, NamesWithALineBreakAreRefused) {
  const struct {
    ChooserMode mode;
    std::string system_path;
  } cases[] = {
      {ChooserMode::kOpen, "/data/blink.hex\n[vorlax]\nPath2vorlax = /tmp/x/"},
      {ChooserMode::kSave, "/data/a\rb.hex"},
      {ChooserMode::kFolder, "/data/tool\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.system_path);
    RecordingWindow window;
    window.chosen.push_back(c.system_path);
    ChooserRequest request;
    request.mode = c.mode;
    EXPECT_EQ(ChoosePath(window, request), "");
    EXPECT_EQ(window.Calls("message "),
              std::vector<std::string>{
                  "message Error!: The path \"" + c.system_path +
                  "\" holds a line break, which this program cannot keep. Please choose "
                  "another one!"});
  }
  std::string remembered = "/data/old.hex";
  RecordingWindow window;
  window.chosen.push_back("/data/new\n.hex");
  EXPECT_EQ(ChooseHexFile(window, ChooserMode::kOpen, "Pick", remembered), "");
  EXPECT_EQ(remembered, "/data/old.hex");
}

TEST(ChooseHexFileTest, StartsAtTheRememberedFileAndRemembersTheChosenOne) {
  RecordingWindow window;
  std::string remembered = "/old/file.hex";
  window.chosen.push_back("/new/file.hex");
  EXPECT_EQ(ChooseHexFile(window, ChooserMode::kSave, "Where?", remembered, 1), "/new/file.hex");
  EXPECT_EQ(remembered, "/new/file.hex");
  ASSERT_EQ(window.chooser_requests.size(), 1u);
  const ChooserRequest& request = window.chooser_requests[0];
  EXPECT_EQ(request.mode, ChooserMode::kSave);
  EXPECT_EQ(request.title, "Where?");
  EXPECT_EQ(request.preset, "/old/file.hex");
  EXPECT_EQ(request.filter_list, kHexFilterList);
  EXPECT_EQ(request.active_filter, 1);
}

TEST(ChooseHexFileTest, CancelKeepsTheRememberedFile) {
  RecordingWindow window;
  std::string remembered = "/old/file.hex";
  window.chosen.push_back("");
  EXPECT_EQ(ChooseHexFile(window, ChooserMode::kOpen, "Which?", remembered), "");
  EXPECT_EQ(remembered, "/old/file.hex");
}

TEST(SettingsWidgetsTest, SetUpShowsEverySettingButTheSelection) {
  RecordingWindow window;
  Settings settings;
  settings.last_source = "/hex/blink.hex";
  settings.path_to_vorlax = "/opt/vorlax/";
  settings.display_hex_reading = 0;
  settings.owner = "pi:pi";
  settings.last_pic = 3;
  window.SetState(kShowAfterReadCheck, 1);
  ShowSettings(window, settings);
  EXPECT_EQ(window.Text(kSourceFileEntry), "/hex/blink.hex");
  EXPECT_EQ(window.Text(kToolPathEntry), "/opt/vorlax/");
  EXPECT_EQ(window.State(kShowAfterReadCheck), 0);
  EXPECT_EQ(window.Text(kOwnerEntry), "pi:pi");
  // The combos are left to the selection restore, which fills them first.
  EXPECT_EQ(window.State(kTypeCombo), -1);
}

TEST(SettingsWidgetsTest, ExitReadsBackWhatTheUserLeftInTheWidgets) {
  RecordingWindow window;
  window.widgets[kFamilyCombo].items = {"PIC10", "PIC12", "PIC16"};
  window.widgets[kTypeCombo].items = {"10f200", "10f202"};
  window.SetText(kSourceFileEntry, "/hex/a.hex");
  window.SetState(kTypeCombo, 1);
  window.SetState(kFamilyCombo, 2);
  window.SetState(kSocketCombo, 5);
  window.SetText(kToolPathEntry, "tools");
  window.SetState(kShowAfterReadCheck, 1);
  window.SetText(kOwnerEntry, "me");
  SettingsFromWindow read = ReadSettings(window);
  EXPECT_EQ(read.source_file, "/hex/a.hex");
  EXPECT_EQ(read.type_index, 1);
  EXPECT_EQ(read.family_index, 2);
  EXPECT_EQ(read.socket_index, 5);
  EXPECT_EQ(read.tool_path, "tools");
  EXPECT_EQ(read.show_after_read, 1);
  EXPECT_EQ(read.owner, "me");
}

// What the widgets showed goes into the settings; a name whose bytes are no UTF-8 and that is
// left as it was shown keeps its bytes, and the settings no widget shows stay as they were.
TEST(SettingsWidgetsTest, ShownSettingsAreTakenOverAndUntouchedNamesKeepTheirBytes) {
  Settings settings;
  settings.last_source = "/home/u/\xE6\x97/a\xE9.hex";  // no UTF-8: shown in its display form
  settings.owner = "\xD0\xB4\xD0\xB8";
  settings.last_firmware = "/fw.hex";
  RecordingWindow window;
  ShowSettings(window, settings);
  SettingsFromWindow shown = ReadSettings(window);
  EXPECT_NE(shown.source_file, settings.last_source);
  shown.xpos = 30;
  shown.ypos = 40;
  shown.owner = "\xC5\x81ukasz";  // changed, to a name in another script
  shown.tool_path = "tools/";
  shown.type_index = 2;
  shown.family_index = 1;
  shown.socket_index = 4;
  shown.show_after_read = 0;
  TakeShownSettings(shown, settings);
  EXPECT_EQ(settings.last_source, "/home/u/\xE6\x97/a\xE9.hex");
  EXPECT_EQ(settings.owner, "\xC5\x81ukasz");
  EXPECT_EQ(settings.path_to_vorlax, "tools/");
  EXPECT_EQ(settings.last_pic, 2);
  EXPECT_EQ(settings.last_pic_family, 1);
  EXPECT_EQ(settings.last_pic_socket, 4);
  EXPECT_EQ(settings.display_hex_reading, 0);
  EXPECT_EQ(settings.xpos, 30);
  EXPECT_EQ(settings.ypos, 40);
  EXPECT_EQ(settings.last_firmware, "/fw.hex");
}

}  // namespace
}  // namespace vorlax
