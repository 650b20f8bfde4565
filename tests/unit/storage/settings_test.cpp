// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the settings file: defaults, reading a hand-edited file, the file made at the first
// exit, updating an existing file in place, and the font text rule.
#include "storage/settings.h"

#include <gtest/gtest.h>

#include "test_files.h"

namespace vorlax {
namespace {

using testing::DataFile;
using testing::Exists;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

std::string Describe(const Settings& s) {
  return std::to_string(s.xpos) + "|" + std::to_string(s.ypos) + "|" + s.last_source + "|" +
         s.last_firmware + "|" + s.last_write_hex + "|" + std::to_string(s.last_pic) + "|" +
         std::to_string(s.last_pic_family) + "|" + std::to_string(s.last_pic_socket) + "|" +
         s.path_to_vorlax + "|" + std::to_string(s.display_hex_reading) + "|" + s.owner + "|" +
         s.font;
}

TEST(Settings, MissingFileGivesEveryDefaultAndIsNotCreated) {
  TempDir dir;
  std::string path = dir.File("vorlaxGUI.ini");
  EXPECT_EQ(Describe(LoadSettings(path)), "100|100||||0|0|0|.|1||Monospace, 8");
  EXPECT_FALSE(Exists(path));
}

TEST(Settings, HandEditedFileIsReadWithItsQuirks) {
  TempDir dir;
  std::string path = dir.File("vorlaxGUI.ini");
  const std::string content = ReadFile(DataFile("settings_hand_edited.ini"));
  WriteFile(path, content);
  // Other letter case found; "abc" and an empty value give 0, not the default; values trimmed.
  EXPECT_EQ(Describe(LoadSettings(path)),
            "5|0|/home/pi/a.hex|/fw/b8.hex|/tmp/read.hex|0|12|-1|/opt/vorlax|0|pi:pi|Sans, 10");
  EXPECT_EQ(ReadFile(path), content);  // reading leaves it untouched
}

TEST(Settings, FirstExitCreatesTheFileInTableOrder) {
  TempDir dir;
  std::string path = dir.File("vorlaxGUI.ini");
  Settings in_memory = LoadSettings(path);
  SettingsFromWindow window;
  window.xpos = 120;
  window.ypos = 80;
  window.family_index = 1;
  window.type_index = 3;
  window.socket_index = 2;
  window.tool_path = in_memory.path_to_vorlax;
  window.show_after_read = in_memory.display_hex_reading;
  SaveSettings(in_memory, window, path);
  EXPECT_EQ(ReadFile(path), ReadFile(DataFile("settings_first_exit.ini")));

  // The second run reads back every value.
  EXPECT_EQ(Describe(LoadSettings(path)), "120|80||||3|1|2|.|1||Monospace, 8");
}

TEST(Settings, ExistingFileIsUpdatedWhereItsKeysStand) {
  TempDir dir;
  std::string path = dir.File("vorlaxGUI.ini");
  WriteFile(path, ReadFile(DataFile("settings_hand_edited.ini")));
  Settings in_memory = LoadSettings(path);
  in_memory.last_firmware = "/fw/new.hex";  // chosen in the firmware chooser meanwhile
  in_memory.owner = "ignored";              // the entry's text wins
  SettingsFromWindow window;
  window.xpos = 120;
  window.ypos = 80;
  window.source_file = "/new/source.hex";
  window.type_index = -1;  // no selection
  window.family_index = 0;
  window.socket_index = 4;
  window.tool_path = "/typed/by/hand";
  window.show_after_read = 1;
  window.owner = "root:root";
  SaveSettings(in_memory, window, path);
  EXPECT_EQ(ReadFile(path), ReadFile(DataFile("settings_hand_edited_saved.ini")));
  Settings again = LoadSettings(path);
  EXPECT_EQ(again.last_pic, -1);
  EXPECT_EQ(again.path_to_vorlax, "/typed/by/hand");
  EXPECT_EQ(again.font, "Sans, 10");
}

// AutoWrite came after the other keys: files without it keep their layout, one that has it or
// turns it on keeps it.
TEST(Settings, AutoWriteIsKeptWhereItIsSet) {
  const struct {
    const char* file;
    int32_t read;
    const char* saved;
  } cases[] = {
      {"[Misc]\nOwner = me\n", 0, "[Misc]\nOwner = me\n"},
      {"[Misc]\nAutoWrite = 1\nOwner = me\n", 1, "[Misc]\nAutoWrite = 1\nOwner = me\n"},
      {"[Misc]\nAutoWrite = 0\nOwner = me\n", 0, "[Misc]\nAutoWrite = 0\nOwner = me\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string path = dir.File("vorlaxGUI.ini");
    WriteFile(path, c.file);
    Settings settings = LoadSettings(path);
    EXPECT_EQ(settings.auto_write, c.read) << c.file;
    SettingsFromWindow window;
    window.xpos = settings.xpos;
    window.ypos = settings.ypos;
    window.owner = "me";
    SaveSettings(settings, window, path);
    const std::string saved = ReadFile(path);
    EXPECT_NE(saved.find(c.saved), std::string::npos) << c.file << " gave\n" << saved;
  }
}

TEST(Settings, UnwritableLocationSavesNothing) {
  TempDir dir;
  std::string path = dir.File("missing-dir/vorlaxGUI.ini");
  SaveSettings(Settings{}, SettingsFromWindow{}, path);
  EXPECT_FALSE(Exists(path));
}

TEST(Settings, FontText) {
  struct Row {
    std::string text;
    std::string name;
    int size;
  };
  const std::vector<Row> rows = {
      {"Monospace, 8", "Monospace", 8},
      {"Sans, 10", "Sans", 10},
      {"Sans Bold Italic,12", "Sans Bold Italic", 12},
      {"Sans", "Sans", 0},
      {"Sans 14", "Sans 14", 0},
      {"Mono, 9, extra, 20", "Mono", 9},
      {"Mono,,9", "Mono", 0},
      {"Mono, $C", "Mono", 12},
      {"Mono, big", "Mono", 0},
      {", 7", "", 7},
      {"", "", 0},
      // Clamped before any arithmetic: absurd sizes end at the largest size, negative ones at 0.
      {"Monospace, 1000", "Monospace", 1000},
      {"Monospace, 3000000", "Monospace", kMaxFontSize},
      {"Monospace, 9223372036854775807", "Monospace", kMaxFontSize},
      {"Monospace, -3000000", "Monospace", 0},
  };
  for (const Row& row : rows) {
    FontSetting font = ParseFontSetting(row.text);
    EXPECT_EQ(font.name, row.name) << "text: " << row.text;
    EXPECT_EQ(font.size, row.size) << "text: " << row.text;
  }
}

}  // namespace
}  // namespace vorlax
