// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the family and type lists and the socket a type proposes.
#include "selection/selection_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlax {
namespace {

using Items = std::vector<std::string>;

// Checks the lists and the socket text derived from the device list by comparing whole results, so
// order and repeats count as well as content. The helper turns family texts into devices that
// differ otherwise only in their numbered names, because the family list depends on nothing else.
DeviceList Families(const Items& families) {
  DeviceList devices;
  for (size_t i = 0; i < families.size(); ++i) {
    devices.push_back({"D" + std::to_string(i), 18, families[i]});
  }
  return devices;
}

TEST(FamilyItemsTest, ListsEachFamilyOnceInTheOrderOfItsFirstDevice) {
  // An empty family is dropped while no named one precedes it, but listed once after that: "",
  // "A", "", "B", "" gives "A", "", "B".
  const struct {
    Items families;
    Items items;
  } cases[] = {
      {{}, {}},
      {{"A", "A", "B", "A"}, {"A", "B"}},
      {{"PIC16", "PIC18", "PIC18L", "PIC18", "PIC16", "PIC24"},
       {"PIC16", "PIC18", "PIC18L", "PIC24"}},
      {{"", "", "A"}, {"A"}},
      {{"A", "", "", "B"}, {"A", "", "B"}},
      {{"", "A", "", "B", ""}, {"A", "", "B"}},
      {{""}, {}},
      {{"PIC16", "pic16", "PIC16"}, {"PIC16", "pic16"}},  // case matters
      {{"B", "A"}, {"B", "A"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FamilyItems(Families(c.families)), c.items) << testing::PrintToString(c.families);
  }
}

TEST(TypeItemsTest, ListsTheFamilysNamesInOrder) {
  // The family must match exactly, so "pic16" stays out of PIC16, and a repeated name is listed
  // twice. An empty family asks for every device, not just PIC10F200, whose own family is empty.
  const DeviceList devices = {
      {"PIC16F628A", 18, "PIC16"}, {"PIC18F4550", 40, "PIC18"}, {"PIC16F84A", 18, "PIC16"},
      {"PIC16F628A", 18, "PIC16"}, {"PIC10F200", 6, ""},        {"PIC16F88", 18, "pic16"},
  };
  EXPECT_EQ(TypeItems(devices, "PIC16"), (Items{"PIC16F628A", "PIC16F84A", "PIC16F628A"}));
  EXPECT_EQ(TypeItems(devices, "PIC18"), (Items{"PIC18F4550"}));
  EXPECT_EQ(TypeItems(devices, ""), (Items{"PIC16F628A", "PIC18F4550", "PIC16F84A", "PIC16F628A",
                                           "PIC10F200", "PIC16F88"}));
  EXPECT_EQ(TypeItems(devices, "PIC24"), Items{});
  EXPECT_EQ(TypeItems(DeviceList{}, ""), Items{});
}

TEST(SocketTextForTypeTest, PinCountChoosesTheSocket) {
  // TWICE stands here with 8 and then 28 pins, and the later entry wins. Counts without a socket
  // of their own, such as 6, 41 or -3, give ICSP, while an unknown name gives no value at all.
  const DeviceList devices = {
      {"P8", 8, "F"},   {"P14", 14, "F"},  {"P18", 18, "F"},  {"P28", 28, "F"},
      {"P40", 40, "F"}, {"P41", 41, "F"},  {"P6", 6, "F"},    {"P20", 20, "F"},
      {"P0", 0, "F"},   {"PNEG", -3, "F"}, {"TWICE", 8, "F"}, {"TWICE", 28, "G"},
  };
  const struct {
    const char* type;
    std::optional<std::string> socket;
  } cases[] = {
      {"P8", "8 Pin"},      {"P14", "14 Pin"},     {"P18", "18 Pin"},   {"P28", "28 Pin"},
      {"P40", "40 Pin"},    {"P41", "ICSP"},       {"P6", "ICSP"},      {"P20", "20 Pin"},
      {"P0", "ICSP"},       {"PNEG", "ICSP"},      {"TWICE", "28 Pin"}, {"", std::nullopt},
      {"p8", std::nullopt}, {"P8 ", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SocketTextForType(devices, c.type), c.socket) << c.type;
  }
}

}  // namespace
}  // namespace vorlax
