// SPDX-License-Identifier: GPL-2.0-or-later
// Values that the program's 8-bit text cannot hold: read from a UTF-8 INI file (with or without
// a mark) they keep their exact bytes, and a file written back with them untouched keeps its
// bytes; a Latin-9 file that must take such a value becomes UTF-8 as a whole.
#include <gtest/gtest.h>

#include <string>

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

// A settings file as the program writes it, so that an untouched write-back must give exactly
// these bytes again.
std::string SettingsFile(const std::string& mark) {
  return mark +
         "[Window]\nXpos = 100\nYpos = 100\n"
         "[LastHEX]\nLastSource = " +
         kJapanesePath +
         "\nLastFirmw = /fw/\xE2\x84\xA6.hex\n"
         "LastWriteHEX = /r/\xC3\xBC.hex\n"
         "[LastPIC]\nLastPIC = 0\nLastPICFamily = 0\nLastPICSOCKET = 0\n"
         "[vorlax]\nPath2vorlax = " +
         kOmegaPath +
         "\n"
         "[Misc]\nDisplayHEX_Reading = 1\nOwner = " +
         kCyrillicOwner +
         "\n"
         "Font = \xE6\x96\x87 Sans, 9\n";
}

// What the widgets hand over when the user touched none of them: their texts are the program's
// text of each setting, the "?" form where characters were lost.
SettingsFromWindow Untouched(const Settings& s) {
  SettingsFromWindow window;
  window.xpos = s.xpos;
  window.ypos = s.ypos;
  window.source_file = HoldUtf8(ToUtf8(s.last_source.text));
  window.type_index = s.last_pic;
  window.family_index = s.last_pic_family;
  window.socket_index = s.last_pic_socket;
  window.tool_path = HoldUtf8(ToUtf8(s.path_to_vorlax.text));
  window.show_after_read = s.display_hex_reading;
  window.owner = HoldUtf8(ToUtf8(s.owner.text));
  return window;
}

TEST(KeptBytes, UntouchedSettingsAreWrittenBackAsTheyWereRead) {
  for (const std::string mark : {"", kMark.c_str()}) {
    SCOPED_TRACE(mark.empty() ? "without mark" : "with mark");
    TempDir dir;
    const std::string path = dir.File("vorlaxGUI.ini");
    WriteFile(path, SettingsFile(mark));
    Settings settings = LoadSettings(path);
    // The widgets can only show the "?" form ...
    EXPECT_EQ(settings.path_to_vorlax.text, "/opt/?mega/tool/");
    EXPECT_EQ(settings.last_source.text,
              "/home/u/?"
              "?/a.hex");
    EXPECT_EQ(settings.owner.text, "???????");
    EXPECT_EQ(settings.last_write_hex.text, "/r/\xFC.hex");
    // ... but the exact bytes stay with the setting.
    EXPECT_EQ(ExactUtf8(settings.path_to_vorlax), kOmegaPath);
    EXPECT_EQ(ExactUtf8(settings.font), "\xE6\x96\x87 Sans, 9");
    ASSERT_TRUE(SaveSettings(settings, Untouched(settings), path));
    EXPECT_EQ(ReadFile(path), SettingsFile(mark));
  }
}

TEST(KeptBytes, AChangedSettingIsWrittenAsItIsNow) {
  TempDir dir;
  const std::string path = dir.File("vorlaxGUI.ini");
  WriteFile(path, SettingsFile(""));
  Settings settings = LoadSettings(path);
  SettingsFromWindow window = Untouched(settings);
  window.tool_path = "/opt/new/";
  window.owner = HoldUtf8("j\xC3\xBCrgen");
  // Typed with characters that the program's text lacks: kept as the user typed them.
  window.source_file = HoldUtf8("/home/u/\xD0\xB6.hex");
  settings.last_firmware = "/fw/chosen.hex";  // a file chosen in the firmware chooser
  ASSERT_TRUE(SaveSettings(settings, window, path));
  Settings again = LoadSettings(path);
  EXPECT_EQ(ExactUtf8(again.path_to_vorlax), "/opt/new/");
  EXPECT_EQ(again.owner.text, "j\xFCrgen");
  EXPECT_EQ(ExactUtf8(again.last_source), "/home/u/\xD0\xB6.hex");
  EXPECT_EQ(ExactUtf8(again.last_firmware), "/fw/chosen.hex");
  EXPECT_EQ(ExactUtf8(again.last_write_hex), "/r/\xC3\xBC.hex");  // untouched, still UTF-8
}

TEST(KeptBytes, ALatin9FileThatMustTakeSuchAValueBecomesUtf8AsAWhole) {
  TempDir dir;
  const std::string path = dir.File("settings.ini");
  WriteFile(path,
            "; Gr\xFC\xDF"
            "e\n[M\xFCnchen]\nStra\xDF"
            "e = s\xFC\xDF\n");
  IniFile ini;
  ini.OpenIni(path);
  ASSERT_EQ(ini.Encoding(), IniEncoding::kLatin9);
  ini.SelectGroup("M\xFCnchen");
  ini.WriteHeldText("Path", HoldUtf8(kOmegaPath));
  EXPECT_EQ(ini.Encoding(), IniEncoding::kUtf8);
  EXPECT_EQ(ini.ReadText("Stra\xDF"
                         "e",
                         ""),
            "s\xFC\xDF");  // the program's texts are the same
  ASSERT_TRUE(ini.CloseIni());
  EXPECT_EQ(ReadFile(path),
            "; Gr\xC3\xBC\xC3\x9F"
            "e\n[M\xC3\xBCnchen]\n"
            "Stra\xC3\x9F"
            "e = s\xC3\xBC\xC3\x9F\nPath = " +
                kOmegaPath + "\n");
  // Read back as UTF-8, the value exact again.
  ini.OpenIni(path);
  ini.SelectGroup("M\xFCnchen");
  EXPECT_EQ(ini.ReadHeldText("Path", ""), HoldUtf8(kOmegaPath));
}

TEST(KeptBytes, AFileWithZeroBytesThatBecameUtf8IsReadBackAsUtf8) {
  TempDir dir;
  const std::string path = dir.File("settings.ini");
  WriteFile(path, std::string("; a\0b\n[M\xFCnchen]\n", 15));
  IniFile ini;
  ini.OpenIni(path);
  ini.SelectGroup("M\xFCnchen");
  ini.WriteHeldText("Path", HoldUtf8(kOmegaPath));
  ASSERT_TRUE(ini.CloseIni());
  ini.OpenIni(path);
  EXPECT_EQ(ini.Encoding(), IniEncoding::kUtf8);
  ini.SelectGroup("M\xFCnchen");
  EXPECT_EQ(ini.ReadHeldText("Path", ""), HoldUtf8(kOmegaPath));
}

TEST(KeptBytes, SelectingSuchAGroupChangesNothingOnDisk) {
  TempDir dir;
  const std::string path = dir.File("settings.ini");
  const std::string content = "[M\xFCnchen]\nA = 1\n";
  WriteFile(path, content);
  IniFile ini;
  ini.OpenIni(path);
  EXPECT_FALSE(ini.SelectHeldGroup(HoldUtf8("\xCE\xA9")));
  ASSERT_TRUE(ini.CloseIni());
  EXPECT_EQ(ReadFile(path), content);
}

// A device database as the program writes it, with names and a family that the program's text
// cannot hold.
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
    // Two names of one "?" form stay two devices.
    EXPECT_EQ(list[1].name, "PIC16F?");
    EXPECT_EQ(list[2].name, "PIC16F?");
    EXPECT_NE(list[1], list[2]);
    EXPECT_EQ(list[3].family, "PIC?");
    EXPECT_EQ(list[3].exact_family, "PIC\xE6\x97\xA5");
    EXPECT_EQ(list[4].name, "PIC18F\xE4");
    EXPECT_EQ(list[4].exact_name, "");
    ASSERT_TRUE(SaveDeviceDatabase(list, path, nullptr, encoding));
    EXPECT_EQ(ReadFile(path), DatabaseFile(mark));
  }
}

TEST(KeptBytes, ALatin9DatabaseStaysLatin9UnlessANameNeedsUtf8) {
  TempDir dir;
  const std::string path = dir.File("picDB.ini");
  DeviceList list = {{"PIC16F\xE4", 18, "PIC16"}};
  ASSERT_TRUE(SaveDeviceDatabase(list, path));
  EXPECT_EQ(ReadFile(path), "[PIC16]\nPIC16F\xE4 = 18\n");
  DeviceEntry omega("PIC16F?", 18, "PIC16");
  omega.exact_name = "PIC16F\xCE\xA9";
  list.push_back(omega);
  ASSERT_TRUE(SaveDeviceDatabase(list, path));
  EXPECT_EQ(ReadFile(path), "[PIC16]\nPIC16F\xC3\xA4 = 18\nPIC16F\xCE\xA9 = 18\n");
}

}  // namespace
}  // namespace vorlax
