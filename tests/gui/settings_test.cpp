// SPDX-License-Identifier: GPL-2.0-or-later
// The settings file across runs: created at the first exit with the known layout, read back at
// the next start, and hand-added content kept.
#include <gtk/gtk.h>
#include <sys/stat.h>

#include <string>

#include "base/app_state.h"
#include "base/text.h"
#include "base/widget_ids.h"
#include "gui/display_font.h"
#include "gui/main_window.h"
#include "gui/widgets.h"
#include "gui_fixture.h"
#include "support/process_state.h"
#include "support/widget_readers.h"
#include "tool/tool_runner.h"

namespace vorlax::gui::testing {
namespace {

class SettingsTest : public GuiTest {
 protected:
  void Restart() {
    ShutDownProgram();
    shut_down_ = false;
    state_ = AppState();
    StartProgram();
    ProcessToolkitWork();
  }
};

const char* const kTwoFamilies =
    "[PIC12]\nPIC12F675 = 8\n[PIC16]\nPIC16F84A = 18\nPIC16F628A = 18\nPIC16F877A = 40\n"
    "PIC16F876A = 28\n";

TEST_F(SettingsTest, FirstExitWritesTheKnownLayout) {
  WriteFile("picDB.ini", kTwoFamilies);
  StartProgram();
  gtk_window_move(GTK_WINDOW(MainWindow()), 120, 80);
  ProcessToolkitWork();
  SetState(kFamilyCombo, 1);
  PumpAndDispatch();
  SetState(kTypeCombo, 3);
  PumpAndDispatch();
  SetState(kSocketCombo, 2);
  PumpAndDispatch();
  ShutDownProgram();
  EXPECT_EQ(ReadFile("vorlaxGUI.ini"),
            "[Window]\nXpos = 120\nYpos = 80\n[LastHEX]\nLastSource = \nLastFirmw = \n"
            "LastWriteHEX = \n[LastPIC]\nLastPIC = 3\nLastPICFamily = 1\nLastPICSOCKET = 2\n"
            "[vorlax]\nPath2vorlax = .\n[Misc]\nDisplayHEX_Reading = 1\nOwner = \n");
}

TEST_F(SettingsTest, SecondRunRestoresEveryValue) {
  WriteFile("picDB.ini", kTwoFamilies);
  StartProgram();
  gtk_window_move(GTK_WINDOW(MainWindow()), 30, 40);
  ProcessToolkitWork();
  SetText(kSourceFileEntry, "/tmp/a.hex");
  SetText(kOwnerEntry, "pi");
  SetText(kToolPathEntry, "/opt/vorlax/");
  SetState(kShowAfterReadCheck, 0);
  SetState(kFamilyCombo, 1);
  PumpAndDispatch();
  SetState(kTypeCombo, 2);
  SetState(kSocketCombo, 5);
  ClearEventQueue();  // keep the chosen socket: no type handler
  state_.settings.last_firmware = "/fw/b8.hex";
  state_.settings.last_write_hex = "/tmp/read.hex";
  Restart();
  int x = 0, y = 0;
  MainWindowPosition(x, y);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
  EXPECT_EQ(GetText(kSourceFileEntry), "/tmp/a.hex");
  EXPECT_EQ(GetText(kOwnerEntry), "pi");
  EXPECT_EQ(GetText(kToolPathEntry), "/opt/vorlax/");
  EXPECT_EQ(state_.tool_directory, "/opt/vorlax/");
  EXPECT_EQ(GetState(kShowAfterReadCheck), 0);
  EXPECT_EQ(GetText(kFamilyCombo), "PIC16");
  EXPECT_EQ(GetText(kTypeCombo), "PIC16F877A");
  EXPECT_EQ(GetText(kSocketCombo), "ICSP");  // the stored socket, not the type's 40 pins
  EXPECT_EQ(state_.settings.last_firmware, "/fw/b8.hex");
  EXPECT_EQ(state_.settings.last_write_hex, "/tmp/read.hex");
}

TEST_F(SettingsTest, HandAddedKeysCommentsAndFontSurvive) {
  WriteFile("vorlaxGUI.ini",
            "; my settings\n[window]\nxpos = 5\nypos=6\n[Misc]\nFont = Sans, 10\nColour = blue\n"
            "[Mine]\nKey = value\n");
  StartProgram();
  EXPECT_EQ(pango_font_description_get_size(DisplayFont()), 10 * PANGO_SCALE);
  EXPECT_STREQ(pango_font_description_get_family(DisplayFont()), "Sans");
  ShutDownProgram();
  std::string written = ReadFile("vorlaxGUI.ini");
  for (const char* kept : {"; my settings\n", "Font = Sans, 10\n", "Colour = blue\n",
                           "[Mine]\nKey = value\n", "Xpos = 5\n", "Ypos = 6\n"})
    EXPECT_NE(written.find(kept), std::string::npos) << kept << " in\n" << written;
  EXPECT_EQ(written.find("xpos"), std::string::npos) << "rewritten in the program's case";
}

TEST_F(SettingsTest, FontWithoutSizeTakesTheDefaultSize) {
  WriteFile("vorlaxGUI.ini", "[Misc]\nFont = Monospace\n");
  StartProgram();
  EXPECT_GT(pango_font_description_get_size(DisplayFont()), 0);
}

TEST_F(SettingsTest, DirectoriesInPlaceOfTheFilesGiveDefaultsAndAreLeftAlone) {
  ASSERT_EQ(mkdir("vorlaxGUI.ini", 0755), 0);
  ASSERT_EQ(mkdir("picDB.ini", 0755), 0);
  StartProgram();
  EXPECT_EQ(GetText(kToolPathEntry), ".");
  EXPECT_EQ(ItemCount(kFamilyCombo), 0);
  ShutDownProgram();
  struct stat info;
  ASSERT_EQ(stat("vorlaxGUI.ini", &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  ASSERT_EQ(stat("picDB.ini", &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
}

TEST_F(SettingsTest, BinaryGarbageFilesStillStartAndKeepTheirBytesWhereUnchanged) {
  std::string garbage("\x01\xff\x00[\x7f=\x80\r\r\n;;\x00]", 14);
  WriteFile("vorlaxGUI.ini", garbage);
  WriteFile("picDB.ini", garbage);
  StartProgram();
  EXPECT_EQ(GetText(kToolPathEntry), ".");
  ShutDownProgram();
  // The settings are rewritten with every key; the device database, whose (empty) list did
  // not change, is not written again.
  EXPECT_NE(ReadFile("vorlaxGUI.ini").find("Path2vorlax = .\n"), std::string::npos);
  EXPECT_EQ(ReadFile("picDB.ini"), garbage);
}

TEST_F(SettingsTest, DatabaseIsWrittenOnlyWhenTheListOrTheFileChanged) {
  const std::string hand_edited = "; my parts\n[Notes]\nk = v\n[PIC16]\nPIC16F84A = 18\n";
  struct Case {
    const char* what;
    bool change_list;
    bool replace_file;
    bool written;
  };
  for (const Case& c :
       {Case{"unchanged", false, false, false}, Case{"list changed", true, false, true},
        Case{"file replaced meanwhile", false, true, true}}) {
    WriteFile("picDB.ini", hand_edited);
    StartProgram();
    if (c.change_list) state_.devices.push_back(DeviceEntry{"PIC12F675", 8, "PIC12"});
    if (c.replace_file) {
      unlink("picDB.ini");
      WriteFile("picDB.ini", "[PIC18]\nPIC18F2550 = 28\n");
    }
    EXPECT_TRUE(ShutDown(state_)) << c.what;
    const std::string now = ReadFile("picDB.ini");
    if (!c.written) {
      EXPECT_EQ(now, hand_edited) << c.what;
    } else {
      EXPECT_EQ(now.find("Notes"), std::string::npos) << c.what;
      EXPECT_NE(now.find("[PIC16]\nPIC16F84A = 18\n"), std::string::npos) << c.what;
    }
  }
  shut_down_ = true;
}

// Names in any script are shown as they are, one whose bytes are no UTF-8 in its display
// form; an exit that touched none of them gives the file's bytes again.
TEST_F(SettingsTest, NamesOfAnyScriptAreShownAndWrittenBackUntouched) {
  const std::string japanese = dir_ + "/\xE6\x97\xA5\xE6\x9C\xAC/a.hex";
  const std::string latin1 = dir_ + "/caf\xE9.hex";  // only a file with the mark can hold it
  const struct {
    const char* what;
    std::string mark;
    std::string source;
  } cases[] = {
      {"without mark", "", japanese},
      {"with mark", "\xEF\xBB\xBF\n", japanese},
      {"a name that is no UTF-8", "\xEF\xBB\xBF\n", latin1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // As the program writes the file, so that an untouched exit must give these bytes again.
    const std::string body =
        "[Window]\nXpos = 100\nYpos = 100\n"
        "[LastHEX]\nLastSource = " +
        c.source +
        "\nLastFirmw = \n"
        "LastWriteHEX = \n"
        "[LastPIC]\nLastPIC = 0\nLastPICFamily = 0\nLastPICSOCKET = 0\n"
        "[vorlax]\nPath2vorlax = /opt/\xCE\xA9mega/tool/\n"
        "[Misc]\nDisplayHEX_Reading = 1\n"
        "Owner = \xD0\xB4\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9\n";
    WriteFile("picDB.ini", kTwoFamilies);
    WriteFile("vorlaxGUI.ini", c.mark + body);
    state_ = AppState();
    StartProgram();
    ProcessToolkitWork();
    EXPECT_EQ(GetText(kToolPathEntry), "/opt/\xCE\xA9mega/tool/");
    EXPECT_EQ(GetText(kOwnerEntry), "\xD0\xB4\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9");
    EXPECT_EQ(GetText(kSourceFileEntry), DisplayForm(c.source));
    ShutDownProgram();
    shut_down_ = false;
    EXPECT_EQ(ReadFile("vorlaxGUI.ini"), c.mark + body);
  }
}

TEST_F(SettingsTest, AValueChangedInItsEntryIsWrittenAsItIsNow) {
  WriteFile("picDB.ini", kTwoFamilies);
  WriteFile("vorlaxGUI.ini",
            "[vorlax]\nPath2vorlax = /opt/\xCE\xA9mega/tool/\n"
            "[Misc]\nOwner = \xD0\xB4\xD0\xBC\n");
  StartProgram();
  ProcessToolkitWork();
  gtk_entry_set_text(GTK_ENTRY(WidgetHandle(kToolPathEntry)), "/opt/t\xC3\xBCr/");
  ShutDownProgram();
  const std::string saved = ReadFile("vorlaxGUI.ini");
  EXPECT_NE(saved.find("Path2vorlax = /opt/t\xC3\xBCr/\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("Owner = \xD0\xB4\xD0\xBC\n"), std::string::npos) << saved;
}

TEST_F(SettingsTest, AFontNamedInAnotherScriptIsAskedForByItsName) {
  // A family name in Chinese, as fontconfig knows many.
  WriteFile("vorlaxGUI.ini", "[Misc]\nFont = \xE6\x96\x87\xE6\xB3\x89 Sans, 9\n");
  StartProgram();
  EXPECT_STREQ(pango_font_description_get_family(DisplayFont()), "\xE6\x96\x87\xE6\xB3\x89 Sans");
  EXPECT_EQ(pango_font_description_get_size(DisplayFont()), 9 * PANGO_SCALE);
}

// Text pasted into an entry keeps only its first line: what was pasted into the source file
// entry cannot put a group of its own into the settings, and the next start runs no tool that
// the pasted text named.
TEST_F(SettingsTest, APastedLineBreakStartsNoNewLineInTheSettings) {
  StartProgram();
  for (const int entry : {kSourceFileEntry, kOwnerEntry, kToolPathEntry}) {
    SCOPED_TRACE(entry);
    GtkWidget* widget = WidgetHandle(entry);
    gtk_entry_set_text(GTK_ENTRY(widget), "");
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD),
                           "blink.hex\n[vorlax]\nPath2vorlax = /tmp/x/\n[Window]\nXpos = 9", -1);
    g_signal_emit_by_name(widget, "paste-clipboard");
    // The paste arrives through the selection machinery: waited for with a generous deadline.
    const gint64 deadline = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
    while (std::string(gtk_entry_get_text(GTK_ENTRY(widget))).empty() &&
           g_get_monotonic_time() < deadline)
      gtk_main_iteration_do(FALSE);
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(widget)), "blink.hex");
  }
  ShutDownProgram();
  const std::string saved = ReadFile("vorlaxGUI.ini");
  EXPECT_EQ(saved.find("/tmp/x/"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("Xpos = 9"), std::string::npos) << saved;
  EXPECT_NE(saved.find("LastSource = blink.hex\n"), std::string::npos) << saved;
}

}  // namespace
}  // namespace vorlax::gui::testing
