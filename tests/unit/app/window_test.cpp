// SPDX-License-Identifier: GPL-2.0-or-later
// The window rules that every handler shares: what a chooser hands back (and what it refuses),
// the HEX chooser that remembers its file, and the settings shown by widgets.
#include <gtest/gtest.h>

#include "app/settings_widgets.h"
#include "app/widget_ids.h"
#include "app/window.h"
#include "../support/recording_window.h"

namespace vorlax {
namespace {

using testing::RecordingWindow;

// One row is one answer from the chooser. A cancelled row and a refused row both expect "", so
// `refused` tells them apart: only a refusal may put up a message.
struct ChooserCase {
  const char* what;
  ChooserMode mode;
  std::string system_path;  // what the chooser returns
  std::string expected;     // program text; "" refused or cancelled
  bool refused;
};

TEST(ChoosePathTest, PathsInTheProgramsTextPassAndOthersAreRefusedByName) {
  const ChooserCase cases[] = {
      {"cancelled", ChooserMode::kOpen, "", "", false},
      {"plain file", ChooserMode::kOpen, "/data/a.hex", "/data/a.hex", false},
      {"umlaut and euro sign", ChooserMode::kSave, "/data/\xC3\xA4\xE2\x82\xAC.hex",
       "/data/\xE4\xA4.hex", false},
      {"folder gains its slash", ChooserMode::kFolder, "/data/tool", "/data/tool/", false},
      {"folder keeps its slash", ChooserMode::kFolder, "/", "/", false},
      {"Greek letter outside the 8-bit set", ChooserMode::kOpen, "/data/\xCE\xA9.hex", "", true},
      {"bytes that are no UTF-8", ChooserMode::kFolder, "/data/\xFF", "", true},
  };
  for (const ChooserCase& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingWindow window;
    // The answer has to be queued before ChoosePath runs, since the call asks the window for a
    // path straight away. A fresh window for each row keeps the message counts below from adding
    // up.
    window.chosen.push_back(c.system_path);
    ChooserRequest request;
    request.mode = c.mode;
    request.title = "Pick";
    EXPECT_EQ(ChoosePath(window, request), c.expected);
    // The messages are looked at for the accepted rows as well, so a box that pops up on a cancel
    // or on a good path fails the test.
    std::vector<std::string> messages = window.Calls("message ");
    if (!c.refused) {
      EXPECT_TRUE(messages.empty());
      continue;
    }
    // ASSERT rather than EXPECT, because the lines below index messages[0], which must not be
    // touched when the vector is empty.
    ASSERT_EQ(messages.size(), 1u);
    // rfind with position 0 is a starts-with test. The prefix stops at "/data/", the part that
    // both refused rows share and that reads the same in either charset.
    EXPECT_EQ(messages[0].rfind("message Error!: The path \"/data/", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find("\" holds characters that this program cannot handle. "
                               "Please choose another one!"),
              std::string::npos);
    // The box names the path as the system gave it, not in the program's "?" form.
    ASSERT_EQ(window.messages_utf8.size(), 1u);
    // The lone byte FF is no UTF-8, so the box is expected to show U+FFFD (EF BF BD) in its place.
    // The Greek name is valid UTF-8 and must appear byte for byte.
    const std::string named = c.system_path == "/data/\xFF" ? "/data/\xEF\xBF\xBD" : c.system_path;
    EXPECT_EQ(window.messages_utf8[0].rfind("The path \"" + named + "\" holds", 0), 0u)
        << window.messages_utf8[0];
  }
}

// A name with a line break, from the chooser or its recently used list, is refused as a name
// that no settings line can keep.
TEST(ChoosePathTest, NamesWithALineBreakAreRefused) {
  // The rows cover a line feed inside the name, a carriage return and a line feed at the very end,
  // each in another mode. Written out raw, the first name would add a section header and a key of
  // its own to a file that is read line by line.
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
    ASSERT_EQ(window.messages_utf8.size(), 1u);
    // The whole message is compared, so the name must stand in it with its line break intact. For
    // the folder row it is also named without the slash that an accepted folder gains.
    EXPECT_EQ(window.messages_utf8[0],
              "The path \"" + c.system_path +
                  "\" holds a line break, which this program cannot keep. Please choose "
                  "another one!");
  }
  // A refused name must not replace the remembered file either, or the next chooser would start
  // from a name that was turned down.
  HeldText remembered = "/data/old.hex";
  RecordingWindow window;
  window.chosen.push_back("/data/new\n.hex");
  EXPECT_EQ(ChooseHexFile(window, ChooserMode::kOpen, "Pick", remembered), "");
  EXPECT_EQ(remembered, "/data/old.hex");
}

TEST(ChooseHexFileTest, StartsAtTheRememberedFileAndRemembersTheChosenOne) {
  RecordingWindow window;
  HeldText remembered = "/old/file.hex";
  window.chosen.push_back("/new/file.hex");
  EXPECT_EQ(ChooseHexFile(window, ChooserMode::kSave, "Where?", remembered, 1), "/new/file.hex");
  EXPECT_EQ(remembered, "/new/file.hex");
  ASSERT_EQ(window.chooser_requests.size(), 1u);
  const ChooserRequest& request = window.chooser_requests[0];
  EXPECT_EQ(request.mode, ChooserMode::kSave);
  EXPECT_EQ(request.title, "Where?");
  // The preset is the old file although `remembered` already holds the new one: the request is
  // filled in before the answer is taken over.
  EXPECT_EQ(request.preset, "/old/file.hex");
  EXPECT_EQ(request.filter_list, kHexFilterList);
  EXPECT_EQ(request.active_filter, 1);
}

TEST(ChooseHexFileTest, CancelAndRefusalKeepTheRememberedFile) {
  // The empty answer stands for a cancel and the Greek name for a refusal. The caller gets "" from
  // both, and in neither case may the remembered file be overwritten.
  for (const std::string& answer : {std::string(), std::string("/x/\xCE\xA9.hex")}) {
    RecordingWindow window;
    HeldText remembered = "/old/file.hex";
    window.chosen.push_back(answer);
    EXPECT_EQ(ChooseHexFile(window, ChooserMode::kOpen, "Which?", remembered), "");
    EXPECT_EQ(remembered, "/old/file.hex");
  }
}

TEST(SettingsWidgetsTest, SetUpShowsEverySettingButTheSelection) {
  RecordingWindow window;
  Settings settings;
  settings.last_source = "/hex/blink.hex";
  settings.path_to_vorlax = "/opt/vorlax/";
  settings.display_hex_reading = 0;
  settings.owner = "pi:pi";
  // A type index other than -1, so that the -1 expected of the combo at the end shows that this
  // setting was not passed on to it.
  settings.last_pic = 3;
  // The box is ticked beforehand, so the 0 found afterwards must have been written by ShowSettings
  // and cannot be a state left from the start.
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
  // The three combo indexes differ (1, 2 and 5), so a mix-up between type, family and socket would
  // show.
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
  // The path comes back as typed, without the closing slash that ChoosePath gives a chosen folder.
  EXPECT_EQ(read.tool_path, "tools");
  EXPECT_EQ(read.show_after_read, 1);
  EXPECT_EQ(read.owner, "me");
}

// What the widgets showed goes into the settings; a text left as it was given keeps its exact
// bytes, and the settings no widget shows stay as they were.
TEST(SettingsWidgetsTest, ShownSettingsAreTakenOverAndUntouchedTextsKeepTheirBytes) {
  Settings settings;
  settings.last_source = HoldUtf8("/home/u/\xE6\x97\xA5/a.hex");  // shown as "/home/u/?/a.hex"
  settings.owner = HoldUtf8("\xD0\xB4\xD0\xB8");                  // shown as "??"
  settings.last_firmware = "/fw.hex";
  SettingsFromWindow shown;
  shown.xpos = 30;
  shown.ypos = 40;
  // This is the "?" form, equal to what the setting shows as text, and that equality is what marks
  // the entry as untouched.
  shown.source_file = settings.last_source.text;  // untouched
  shown.owner = "pi";                             // changed
  shown.tool_path = "tools/";
  shown.type_index = 2;
  shown.family_index = 1;
  shown.socket_index = 4;
  shown.show_after_read = 0;
  TakeShownSettings(shown, settings);
  // Checks `exact` and not `text`: the text would read "/home/u/?/a.hex" even if the Japanese
  // character had been lost.
  EXPECT_EQ(settings.last_source.exact, "/home/u/\xE6\x97\xA5/a.hex");
  EXPECT_EQ(settings.owner, "pi");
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
