// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the listing rules: which lines are device lines and the name, family and pin count
// taken from each, and the database keeping what a listing gave.
#include "tool_output/device_listing.h"

#include <gtest/gtest.h>

#include "storage/device_database.h"

#include <string>
#include <vector>

#include "../support/recording_window.h"

namespace vorlax {
namespace {

TEST(DeviceListing, DeviceLines) {
  struct Row {
    std::string line;
    bool device;
  };
  const std::vector<Row> rows = {
      {"PIC16F628A                    18", true},
      {"dsPIC30F2010                  28", true},
      {"PIC", true},
      {"dsPIC", true},
      {"", false},
      {"PI", false},
      {"dsPI", false},
      {"pic16F84", false},
      {" PIC16F84", false},
      {"dsP30", false},
      {"--------------------------------", false},
      {"Database listing", false},
      // The name within the database's bound, and beyond it; a line cut at the line bound.
      {"PIC" + std::string(kMaxDeviceName - 3, 'X') + "   18", true},
      {"PIC" + std::string(kMaxDeviceName - 2, 'X') + "   18", false},
      {"PIC" + std::string(kMaxDeviceName - 2, 'X'), false},
      {"PIC16F628A" + std::string(kMaxToolLine - 12, ' ') + "18", true},
      {"PIC16F628A" + std::string(kMaxToolLine - 10, ' ') + " [...]", false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(IsDeviceLine(row.line), row.device) << row.line.substr(0, 40) << " ...";
}

TEST(DeviceListing, EntryFromLine) {
  struct Row {
    std::string line;
    std::string name;
    std::string family;
    int32_t pins;
  };
  const std::vector<Row> rows = {
      {"PIC12F675                      8", "PIC12F675", "PIC12", 8},
      {"PIC16F628A                    18", "PIC16F628A", "PIC16", 18},
      {"PIC18F4550                    40", "PIC18F4550", "PIC18", 40},
      {"PIC18F25K20                   28", "PIC18F25K20", "PIC18FxxKxx", 28},
      {"PIC18LF25K22                  28", "PIC18LF25K22", "PIC18LFxxKxx", 28},
      {"PIC24FJ64GA002                28", "PIC24FJ64GA002", "PIC24", 28},
      {"dsPIC33FJ128GP802             28", "dsPIC33FJ128GP802", "dsPIC33", 28},
      {"dsPIC30F2010                  28", "dsPIC30F2010", "dsPIC30", 28},
      {"PIC16LF1826                   18", "PIC16LF1826", "PIC16L", 18},
      {"PIC16LF1826K                  18", "PIC16LF1826K", "PIC16L", 18},
      // "K" outside the name still makes a K family.
      {"PIC18F4550  (Kit)             40", "PIC18F4550", "PIC18FxxKxx", 40},
      // No "F" in the name: the first "F" elsewhere, or none at all.
      {"PIC10200 Flash                 6", "PIC10200", "PIC10200 ", 6},
      // No "F" anywhere (one-time-programmable parts): the prefix and the digits after it.
      {"PIC12C508                      8", "PIC12C508", "PIC12", 8},
      {"PIC16C54                      18", "PIC16C54", "PIC16", 18},
      {"dsPIC33EP64GS502              28", "dsPIC33EP64GS502", "dsPIC33", 28},
      {"PICAXE                         8", "PICAXE", "PIC", 8},
      // Only the last three characters hold the pin count.
      {"PIC32MX999                  1024", "PIC32MX999", "PIC32", 24},
      {"PIC16F84A 18x", "PIC16F84A", "PIC16", 18},  // digits stop at the "x"
      {"PIC16F84A  x8", "PIC16F84A", "PIC16", 0},
      {"PIC16F84A\t\t18", "PIC16F84A\t\t18", "PIC16", 18},  // tabs do not separate
      {"PIC16F84A  18\r", "PIC16F84A", "PIC16", 18},        // a carriage return stays
      {"PIC16F84A", "PIC16F84A", "PIC16", 84},              // no pin field: the name's end is read
      {"PIC", "PIC", "PIC", 0},
      {"PIC16F84A $12", "PIC16F84A", "PIC16", 18},
  };
  for (const Row& row : rows) {
    DeviceEntry entry = DeviceFromListingLine(row.line);
    EXPECT_EQ(entry.name, row.name) << row.line;
    EXPECT_EQ(entry.family, row.family) << row.line;
    EXPECT_EQ(ListingFamily(row.line), row.family) << row.line;
    EXPECT_EQ(entry.pins, row.pins) << row.line;
  }
}

// Parts whose names hold no "F" are filed under their family in the database, and a restart
// reads them back as the listing gave them.
TEST(DeviceListing, PartsWithoutFSurviveARestart) {
  testing::ScratchDirectory dir;
  DeviceList listed;
  for (const char* line :
       {"PIC12C508                      8", "PIC16C54                      18",
        "PIC16F84A                     18", "PIC12F675                      8"}) {
    listed.push_back(DeviceFromListingLine(line));
  }
  const std::string path = dir.path() + "/picDB.ini";
  ASSERT_TRUE(SaveDeviceDatabase(listed, path));
  EXPECT_EQ(dir.Read("picDB.ini"),
            "[PIC12]\nPIC12C508 = 8\nPIC12F675 = 8\n[PIC16]\nPIC16C54 = 18\n"
            "PIC16F84A = 18\n");
  DeviceList loaded;
  EXPECT_TRUE(LoadDeviceDatabase(loaded, path));
  ASSERT_EQ(loaded.size(), 4u);
  EXPECT_EQ(loaded[0], listed[0]);
  EXPECT_EQ(loaded[2], listed[1]);
}

}  // namespace
}  // namespace vorlax
