// SPDX-License-Identifier: GPL-2.0-or-later
// Settings files and device databases as the version before wrote them, in ISO-8859-15 and in
// UTF-8 (with or without a mark): read, they give UTF-8 text in any script; written back
// untouched, they keep their bytes; a Latin-9 file that must take a value it cannot hold becomes
// UTF-8 as a whole; a file name whose bytes are no UTF-8 keeps them.
#include <gtest/gtest.h>

#include <string>

#include "base/text.h"
#include "storage/device_database.h"
#include "storage/ini_file.h"
#include "storage/settings.h"
#include "test_files.h"

namespace vorlax {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

const std::string kMark = "\xEF\xBB\xBF\n";
const std::string kOmegaPath = "/opt/\xCE\xA9mega/tool/";  // Greek capital omega
const std::string kJapanesePath = "/home/u/\xE6\x97\xA5\xE6\x9C\xAC/a.hex";
const std::string kCyrillicOwner = "\xD0\xB4\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9";

// A settings file in UTF-8 as the program writes it, so that an untouched write-back must give
// exactly these bytes again.
std::string Utf8SettingsFile(const std::string& mark) {
  return mark +
         "[Window]\nXpos = 100\nYpos = 100\n"
         "[LastHEX]\nLastSource = " +
         kJapanesePath +
         "\nLastFirmw = /fw/\xE2\x84\xA6.hex\n"
         "LastWriteHEX = /r/\xC5\x81\xC3\xB3\x64\xC5\xBA \xF0\x9F\x98\x80.hex\n"
         "[LastPIC]\nLastPIC = 0\nLastPICFamily = 0\nLastPICSOCKET = 0\n"
         "[vorlax]\nPath2vorlax = " +
         kOmegaPath +
         "\n"
         "[Misc]\nDisplayHEX_Reading = 1\nOwner = " +
         kCyrillicOwner +
         "\n"
         "Font = \xE6\x96\x87 Sans, 9\n";
}

// The same in ISO-8859-15, as the version before wrote a file of Western names.
const std::string kLatin9SettingsFile =
    "[Window]\nXpos = 100\nYpos = 100\n"
    "[LastHEX]\nLastSource = /home/j\xFCrgen/a.hex\nLastFirmw = /fw/\xA4.hex\n"
    "LastWriteHEX = /r/\xE9t\xE9.hex\n"
    "[LastPIC]\nLastPIC = 0\nLastPICFamily = 0\nLastPICSOCKET = 0\n"
    "[vorlax]\nPath2vorlax = /opt/\xBC\xBD/\n"
    "[Misc]\nDisplayHEX_Reading = 1\nOwner = j\xFCrgen\n";

// What the widgets hand over when the user touched none of them: each entry shows its setting
// (in its display form).
SettingsFromWindow Untouched(const Settings& s) {
  SettingsFromWindow window;
  window.xpos = s.xpos;
  window.ypos = s.ypos;
  window.source_file = DisplayForm(s.last_source);
  window.type_index = s.last_pic;
  window.family_index = s.last_pic_family;
  window.socket_index = s.last_pic_socket;
  window.tool_path = DisplayForm(s.path_to_vorlax);
  window.show_after_read = s.display_hex_reading;
  window.owner = DisplayForm(s.owner);
  return window;
}

TEST(KeptBytes, UntouchedUtf8SettingsAreWrittenBackAsTheyWereRead) {
  for (const std::string mark : {"", kMark.c_str()}) {
    SCOPED_TRACE(mark.empty() ? "without mark" : "with mark");
    TempDir dir;
    const std::string path = dir.File("vorlaxGUI.ini");
    WriteFile(path, Utf8SettingsFile(mark));
    Settings settings = LoadSettings(path);
    EXPECT_EQ(settings.path_to_vorlax, kOmegaPath);
    EXPECT_EQ(settings.last_source, kJapanesePath);
    EXPECT_EQ(settings.owner, kCyrillicOwner);
    EXPECT_EQ(settings.font, "\xE6\x96\x87 Sans, 9");
    ASSERT_TRUE(SaveSettings(settings, Untouched(settings), path));
    EXPECT_EQ(ReadFile(path), Utf8SettingsFile(mark));
  }
}

TEST(KeptBytes, UntouchedLatin9SettingsAreWrittenBackAsTheyWereRead) {
  TempDir dir;
  const std::string path = dir.File("vorlaxGUI.ini");
  WriteFile(path, kLatin9SettingsFile);
  Settings settings = LoadSettings(path);
  EXPECT_EQ(settings.last_source, "/home/j\xC3\xBCrgen/a.hex");
  EXPECT_EQ(settings.last_firmware, "/fw/\xE2\x82\xAC.hex");
  EXPECT_EQ(settings.path_to_vorlax, "/opt/\xC5\x92\xC5\x93/");
  ASSERT_TRUE(SaveSettings(settings, Untouched(settings), path));
  EXPECT_EQ(ReadFile(path), kLatin9SettingsFile);
}

TEST(KeptBytes, AChangedSettingIsWrittenAsItIsNow) {
  TempDir dir;
  const std::string path = dir.File("vorlaxGUI.ini");
  WriteFile(path, Utf8SettingsFile(""));
  Settings settings = LoadSettings(path);
  SettingsFromWindow window = Untouched(settings);
  window.tool_path = "/opt/new/";
  window.owner = "\xC5\x81ukasz";
  window.source_file = "/home/u/\xD0\xB6.hex";
  settings.last_firmware = "/fw/chosen.hex";  // a file chosen in the firmware chooser
  ASSERT_TRUE(SaveSettings(settings, window, path));
  Settings again = LoadSettings(path);
  EXPECT_EQ(again.path_to_vorlax, "/opt/new/");
  EXPECT_EQ(again.owner, "\xC5\x81ukasz");
  EXPECT_EQ(again.last_source, "/home/u/\xD0\xB6.hex");
  EXPECT_EQ(again.last_firmware, "/fw/chosen.hex");
  EXPECT_EQ(again.last_write_hex, "/r/\xC5\x81\xC3\xB3\x64\xC5\xBA \xF0\x9F\x98\x80.hex");
}

// A Latin-9 settings file that must take a name in another script becomes UTF-8 (no mark), and
// one that must take a file name whose bytes are no UTF-8 becomes UTF-8 with the mark; each is
// read back with every value as it was.
TEST(KeptBytes, ALatin9SettingsFileTakesAnyName) {
  const struct {
    const char* what;
    std::string source;
    std::string head;
  } cases[] = {
      {"Polish", "/home/u/dir \xC3\xA4/\xC5\x81\xC3\xB3\x64\xC5\xBA x.hex", ""},
      {"no UTF-8", "/home/u/caf\xE9.hex", "\xEF\xBB\xBF\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.File("vorlaxGUI.ini");
    WriteFile(path, kLatin9SettingsFile);
    Settings settings = LoadSettings(path);
    SettingsFromWindow window = Untouched(settings);
    settings.last_source = c.source;  // the entry shows it, untouched
    window.source_file = DisplayForm(c.source);
    ASSERT_TRUE(SaveSettings(settings, window, path));
    const std::string written = ReadFile(path);
    EXPECT_EQ(written.substr(0, c.head.size()), c.head);
    EXPECT_NE(written.find("LastSource = " + c.source + "\n"), std::string::npos) << written;
    EXPECT_NE(written.find("Owner = j\xC3\xBCrgen\n"), std::string::npos) << written;
    Settings again = LoadSettings(path);
    EXPECT_EQ(again.last_source, c.source);
    EXPECT_EQ(again.owner, "j\xC3\xBCrgen");
    EXPECT_EQ(again.path_to_vorlax, "/opt/\xC5\x92\xC5\x93/");
  }
}

TEST(KeptBytes, AFileWithZeroBytesThatBecameUtf8IsReadBackAsUtf8) {
  TempDir dir;
  const std::string path = dir.File("settings.ini");
  WriteFile(path, std::string("; a\0b\n[M\xFCnchen]\n", 15));
  IniFile ini;
  ini.OpenIni(path);
  ini.SelectGroup("M\xC3\xBCnchen");
  ini.WriteText("Path", kOmegaPath);
  ASSERT_TRUE(ini.CloseIni());
  ini.OpenIni(path);
  EXPECT_EQ(ini.Encoding(), IniEncoding::kUtf8);
  ini.SelectGroup("M\xC3\xBCnchen");
  EXPECT_EQ(ini.ReadText("Path", ""), kOmegaPath);
}

TEST(KeptBytes, SelectingAGroupTheFileCannotHoldChangesNothingOnDisk) {
  TempDir dir;
  const std::string path = dir.File("settings.ini");
  const std::string content = "[M\xFCnchen]\nA = 1\n";
  WriteFile(path, content);
  IniFile ini;
  ini.OpenIni(path);
  EXPECT_FALSE(ini.SelectGroup("\xCE\xA9"));
  ASSERT_TRUE(ini.CloseIni());
  EXPECT_EQ(ReadFile(path), content);
}

// A device database as the program writes it, with names and a family in several scripts.
std::string DatabaseFile(const std::string& mark) {
  return mark +
         "[PIC16]\nPIC16F628A = 18\nPIC16F\xCE\xA9 = 18\nPIC16F\xD0\x96 = 28\n"
         "[PIC\xE6\x97\xA5]\nPIC\xE6\x97\xA5"
         "1 = 8\n"
         "[PIC18]\nPIC18F\xC3\xA4 = 40\n";
}

TEST(KeptBytes, DeviceNamesAndFamiliesKeepTheirBytesThroughLoadAndSave) {
  for (const std::string mark : {"", kMark.c_str()}) {
    SCOPED_TRACE(mark.empty() ? "without mark" : "with mark");
    TempDir dir;
    const std::string path = dir.File("picDB.ini");
    WriteFile(path, DatabaseFile(mark));
    DeviceList list;
    IniEncoding encoding = IniEncoding::kLatin9;
    ASSERT_TRUE(LoadDeviceDatabase(list, path, &encoding));
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[1].name, "PIC16F\xCE\xA9");
    EXPECT_EQ(list[2].name, "PIC16F\xD0\x96");
    EXPECT_EQ(list[3].family, "PIC\xE6\x97\xA5");
    EXPECT_EQ(list[4].name, "PIC18F\xC3\xA4");
    ASSERT_TRUE(SaveDeviceDatabase(list, path, nullptr, encoding));
    EXPECT_EQ(ReadFile(path), DatabaseFile(mark));
  }
}

TEST(KeptBytes, ALatin9DatabaseRoundTripsAndStaysLatin9UnlessANameNeedsUtf8) {
  TempDir dir;
  const std::string path = dir.File("picDB.ini");
  const std::string latin9 = "[PIC16]\nPIC16F\xE4 = 18\n";
  WriteFile(path, latin9);
  DeviceList list;
  IniEncoding encoding = IniEncoding::kUtf8;
  ASSERT_TRUE(LoadDeviceDatabase(list, path, &encoding));
  EXPECT_EQ(encoding, IniEncoding::kLatin9);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "PIC16F\xC3\xA4");
  ASSERT_TRUE(SaveDeviceDatabase(list, path, nullptr, encoding));
  EXPECT_EQ(ReadFile(path), latin9);
  list.push_back({"PIC16F\xCE\xA9", 18, "PIC16"});
  ASSERT_TRUE(SaveDeviceDatabase(list, path, nullptr, encoding));
  EXPECT_EQ(ReadFile(path), "[PIC16]\nPIC16F\xC3\xA4 = 18\nPIC16F\xCE\xA9 = 18\n");
}

}  // namespace
}  // namespace vorlax
