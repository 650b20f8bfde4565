// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the device database file: the documented example, the group filter, pin numbers,
// and what saving does to interleaved families, case-folded names and empty families.
#include "storage/device_database.h"
#include "storage/ini_file.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "test_files.h"

namespace vorlax {
namespace {

using testing::DataFile;
using testing::Exists;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Checks the device database file in both directions: saving a list as family groups with one
// "name = pins" line per device, loading it back, and deciding whether it must be written again.
// Lists are flattened to "family/name/pins " text, so one comparison covers order and content and
// a failure prints readably. Each test works in its own temporary directory, and the save tests
// put an older file in place first where they need to show that its content goes.
std::string Describe(const DeviceList& list) {
  std::string out;
  for (const DeviceEntry& e : list) {
    out += e.family + "/" + e.name + "/" + std::to_string(e.pins) + " ";
  }
  return out;
}

// Devices of one family stand next to each other here, so grouping on save does not reorder them
// and the list reads back equal.
const DeviceList kExampleList = {
    {"PIC12F675", 8, "PIC12"},          {"PIC16F628A", 18, "PIC16"},
    {"PIC16F877A", 40, "PIC16"},        {"PIC18F2550", 28, "PIC18"},
    {"PIC18F25K20", 28, "PIC18FxxKxx"}, {"dsPIC30F2010", 28, "dsPIC30"},
};

TEST(DeviceDatabase, ExampleIsWrittenAndReadBack) {
  TempDir dir;
  std::string path = dir.File("picDB.ini");
  // The old group must be gone after the save: the file is replaced, not merged with.
  WriteFile(path, "[Old]\nstale = 1\n");
  SaveDeviceDatabase(kExampleList, path);
  EXPECT_EQ(ReadFile(path), ReadFile(DataFile("picdb_example.ini")));
  DeviceList loaded;
  LoadDeviceDatabase(loaded, path);
  EXPECT_EQ(Describe(loaded), Describe(kExampleList));
}

TEST(DeviceDatabase, LoadTakesOnlyDeviceGroupsInFileOrder) {
  TempDir dir;
  std::string path = dir.File("picDB.ini");
  const std::string content = ReadFile(DataFile("picdb_mixed.ini"));
  WriteFile(path, content);
  DeviceList loaded;
  LoadDeviceDatabase(loaded, path);
  // A PIC16 device after the other families shows that loading follows the file and does not
  // gather families. PIC16F1 is kept with 0 pins.
  EXPECT_EQ(Describe(loaded),
            "PIC16/PIC16F84A/18 PIC16/PIC16F88/18 PIC16/PIC16F1/0 dsPIC30/dsPIC30F4013/40 "
            "PIC24/PIC24FJ64GA002/28 dsP/dsX/1 PIC16/PIC16F690/20 ");
  // Loading must not rewrite the file, not even to drop the groups it passed over.
  EXPECT_EQ(ReadFile(path), content);
}

TEST(DeviceDatabase, MissingFileLeavesTheListEmpty) {
  TempDir dir;
  DeviceList loaded;
  LoadDeviceDatabase(loaded, dir.File("picDB.ini"));
  EXPECT_TRUE(loaded.empty());
  // Looking for a missing database must not create one.
  EXPECT_FALSE(Exists(dir.File("picDB.ini")));
}

TEST(DeviceDatabase, SavingRules) {
  struct Row {
    const char* label;
    DeviceList list;
    std::string file;
    std::string reloaded;
  };
  // The reloaded text can differ from the list that was saved. In the first row A1, B1, A2 becomes
  // A1, A2, B1, because A2 joins the PIC12 group opened by A1. Names and families are matched
  // without regard to case: the later key's spelling and value win, but the group keeps its first
  // spelling.
  const std::vector<Row> rows = {
      {"interleaved families land in the first group",
       {{"A1", 8, "PIC12"}, {"B1", 18, "PIC16"}, {"A2", 14, "PIC12"}},
       "[PIC12]\nA1 = 8\nA2 = 14\n[PIC16]\nB1 = 18\n",
       "PIC12/A1/8 PIC12/A2/14 PIC16/B1/18 "},
      {"a name differing only in case overwrites the earlier key",
       {{"PIC16F84", 18, "PIC16"}, {"pic16f84", 20, "PIC16"}, {"PIC16F88", 18, "PIC16"}},
       "[PIC16]\npic16f84 = 20\nPIC16F88 = 18\n",
       "PIC16/pic16f84/20 PIC16/PIC16F88/18 "},
      {"a family in other case reuses the group",
       {{"P1", 8, "PIC12"}, {"P2", 8, "pic12"}},
       "[PIC12]\nP1 = 8\nP2 = 8\n",
       "PIC12/P1/8 PIC12/P2/8 "},
      {"empty families go before the first group and are lost at load",
       {{"X", 1, ""}, {"P1", 8, "PIC12"}, {"Y", -2, ""}, {"P2", 28, "PIC18"}},
       "X = 1\nY = -2\n[PIC12]\nP1 = 8\n[PIC18]\nP2 = 28\n",
       "PIC12/P1/8 PIC18/P2/28 "},
      {"an empty list gives an empty file", {}, "", ""},
  };
  for (const Row& row : rows) {
    TempDir dir;
    std::string path = dir.File("picDB.ini");
    // No row uses PIC99, so any trace of it in the result would be left from the earlier file.
    WriteFile(path, "[PIC99]\nold = 1\n");
    SaveDeviceDatabase(row.list, path);
    EXPECT_EQ(ReadFile(path), row.file) << row.label;
    DeviceList loaded;
    LoadDeviceDatabase(loaded, path);
    EXPECT_EQ(Describe(loaded), row.reloaded) << row.label;
  }
}

TEST(DeviceDatabase, UncreatableFileSavesNothing) {
  TempDir dir;
  std::string path = dir.File("no-dir/picDB.ini");
  std::string error;
  // The parent folder is missing and saving does not make it, so the call returns false and hands
  // the system's reason to the caller.
  EXPECT_FALSE(SaveDeviceDatabase(kExampleList, path, &error));
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_FALSE(Exists(path));
}

TEST(DeviceDatabase, OverlongNamesAndOversizedFiles) {
  TempDir dir;
  const std::string path = dir.File("picDB.ini");
  // The two names lie on either side of the bound: one character too many drops the entry, exactly
  // the bound keeps it. A dropped name alone does not make the load report false.
  WriteFile(path, "[PIC16]\n" + std::string(kMaxDeviceName + 1, 'N') + " = 18\n" +
                      std::string(kMaxDeviceName, 'M') + " = 8\n");
  DeviceList list;
  EXPECT_TRUE(LoadDeviceDatabase(list, path));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, std::string(kMaxDeviceName, 'M'));
  // A file beyond the read bound loads its first part and says so.
  std::string big = "[PIC16]\n";
  // Grows the text until it is just past the read bound, whatever that bound is.
  for (int i = 0; big.size() <= kIniReadLimit; ++i) big += "PIC16F" + std::to_string(i) + " = 18\n";
  WriteFile(path, big);
  // Emptied so that the count below comes from the second load alone.
  list.clear();
  // False here does not mean an empty list: the devices from the part that was read are still
  // delivered.
  EXPECT_FALSE(LoadDeviceDatabase(list, path));
  EXPECT_GT(list.size(), 100000u);
}

// Whether the list must be written at exit, after what happened since it was loaded.
TEST(DeviceDatabase, AnUnchangedListOfTheSameFileIsNotWrittenAgain) {
  const struct {
    const char* label;
    bool file_at_start;
    bool change_list;
    const char* file_at_exit;  // nullptr: the file is gone; "" keeps it as it was
    bool needs_saving;
  } rows[] = {
      {"nothing changed", true, false, "", false},
      {"the list changed", true, true, "", true},
      {"no file at start", false, false, "", true},
      {"the file is gone", true, false, nullptr, true},
      {"the file was replaced", true, false, "[PIC16]\nPIC16F84A = 18\n", true},
  };
  for (const auto& row : rows) {
    TempDir dir;
    const std::string path = dir.File("picDB.ini");
    if (row.file_at_start) WriteFile(path, "[PIC12]\nPIC12F675 = 8\n");
    DeviceList list;
    const LoadedDatabase loaded = LoadAndRecordDeviceDatabase(list, path);
    // The record holds the devices as loaded; the later decision compares the current list with
    // it, so it must match before the row changes anything.
    EXPECT_EQ(loaded.devices, list) << row.label;
    if (row.change_list) list.push_back({"PIC16F628A", 18, "PIC16"});
    // Three cases: a null pointer deletes the file, a text replaces it, and "" matches neither
    // branch and leaves it untouched.
    if (!row.file_at_exit) {
      std::remove(path.c_str());
    } else if (*row.file_at_exit) {
      std::remove(path.c_str());  // a new file: another inode, whatever the clock says
      WriteFile(path, row.file_at_exit);
    }
    EXPECT_EQ(DatabaseNeedsSaving(loaded, list, path), row.needs_saving) << row.label;
  }
}

// A file loaded only up to the read bound is never replaced by its first part, unless the
// list changed.
TEST(DeviceDatabase, AFileLoadedInPartIsWrittenOnlyForAChangedList) {
  TempDir dir;
  const std::string path = dir.File("picDB.ini");
  std::string content;
  // Each round adds a group with a single device, such as [PIC0] with PIC0F1, until the bound is
  // passed.
  for (int n = 0; content.size() <= kIniReadLimit; ++n)
    content += "[PIC" + std::to_string(n) + "]\nPIC" + std::to_string(n) + "F1 = 18\n";
  WriteFile(path, content);
  DeviceList list;
  const LoadedDatabase loaded = LoadAndRecordDeviceDatabase(list, path);
  ASSERT_TRUE(loaded.in_part);
  // For a fully loaded file a missing file alone calls for saving; after a partial load it must
  // not, since the list holds only the first part.
  std::remove(path.c_str());
  EXPECT_FALSE(DatabaseNeedsSaving(loaded, list, path));
  // Dropping one device makes the list differ from the record, and that outweighs the partial
  // load.
  list.pop_back();
  EXPECT_TRUE(DatabaseNeedsSaving(loaded, list, path));
}

}  // namespace
}  // namespace vorlax
