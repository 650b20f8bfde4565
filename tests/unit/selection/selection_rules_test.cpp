// Tests of the family and type lists, the socket a type proposes, the family switch table and
// the socket argument.
#include "selection/selection_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlax {
namespace {

using Items = std::vector<std::string>;

DeviceList Families(const Items& families) {
  DeviceList devices;
  for (size_t i = 0; i < families.size(); ++i) {
    devices.push_back({"D" + std::to_string(i), 18, families[i]});
  }
  return devices;
}

TEST(FamilyItemsTest, MergesOnlyConsecutiveRepeats) {
  const struct {
    Items families;
    Items items;
  } cases[] = {
      {{}, {}},
      {{"A", "A", "B", "A"}, {"A", "B", "A"}},
      {{"", "", "A"}, {"A"}},
      {{"A", "", "", "B"}, {"A", "", "B"}},
      {{""}, {}},
      {{"PIC16", "pic16", "PIC16"}, {"PIC16", "pic16", "PIC16"}},
      {{"B", "A"}, {"B", "A"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FamilyItems(Families(c.families)), c.items)
        << testing::PrintToString(c.families);
  }
}

TEST(TypeItemsTest, ListsTheFamilysNamesInOrder) {
  const DeviceList devices = {
      {"PIC16F628A", 18, "PIC16"}, {"PIC18F4550", 40, "PIC18"}, {"PIC16F84A", 18, "PIC16"},
      {"PIC16F628A", 18, "PIC16"}, {"PIC10F200", 6, ""},        {"PIC16F88", 18, "pic16"},
  };
  EXPECT_EQ(TypeItems(devices, "PIC16"), (Items{"PIC16F628A", "PIC16F84A", "PIC16F628A"}));
  EXPECT_EQ(TypeItems(devices, "PIC18"), (Items{"PIC18F4550"}));
  EXPECT_EQ(TypeItems(devices, ""), (Items{"PIC16F628A", "PIC18F4550", "PIC16F84A",
                                           "PIC16F628A", "PIC10F200", "PIC16F88"}));
  EXPECT_EQ(TypeItems(devices, "PIC24"), Items{});
  EXPECT_EQ(TypeItems(DeviceList{}, ""), Items{});
}

TEST(SocketTextForTypeTest, PinCountChoosesTheSocket) {
  const DeviceList devices = {
      {"P8", 8, "F"},   {"P14", 14, "F"},  {"P18", 18, "F"}, {"P28", 28, "F"},
      {"P40", 40, "F"}, {"P41", 41, "F"},  {"P6", 6, "F"},   {"P20", 20, "F"},
      {"P0", 0, "F"},   {"PNEG", -3, "F"}, {"TWICE", 8, "F"}, {"TWICE", 28, "G"},
  };
  const struct {
    const char* type;
    std::optional<std::string> socket;
  } cases[] = {
      {"P8", "8 Pin"},     {"P14", "14 Pin"}, {"P18", "18 Pin"}, {"P28", "28 Pin"},
      {"P40", "40 Pin"},   {"P41", "ICSP"},   {"P6", "ICSP"},    {"P20", "20 Pin"},
      {"P0", "ICSP"},      {"PNEG", "ICSP"},  {"TWICE", "28 Pin"}, {"", std::nullopt},
      {"p8", std::nullopt}, {"P8 ", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SocketTextForType(devices, c.type), c.socket) << c.type;
  }
}

TEST(FamilyFlagTest, Table) {
  const struct {
    const char* family;
    const char* flag;
  } cases[] = {
      {"PIC10", "-F10"},        {"PIC12", "-F10"},         {"PIC16", "-F16"},
      {"PIC16L", "-F16"},       {"PIC18", "-F18"},         {"PIC18FxxKxx", "-F18K"},
      {"PIC18LFxxKxx", "-F18J"}, {"PIC24", "-F24"},        {"dsPIC30", "-F30"},
      {"dsPIC33", "-F33"},      {"", ""},                  {"PIC18FxxJxx", ""},
      {"pic16", ""},            {"PIC16 ", ""},            {"PIC1", ""},
      {"PIC18LF", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FamilyFlag(c.family), c.flag) << c.family;
}

TEST(SocketArgumentTest, FirstFieldOfTheSocketText) {
  const struct {
    const char* socket;
    const char* argument;
  } cases[] = {
      {"28 Pin", "--SOCKET 28"}, {"8 Pin", "--SOCKET 8"}, {"ICSP", "--SOCKET ICSP"},
      {"", "--SOCKET "},         {" 28", "--SOCKET "},    {"40  Pin", "--SOCKET 40"},
      {"a\tb c", "--SOCKET a\tb"},
  };
  for (const auto& c : cases) EXPECT_EQ(SocketArgument(c.socket), c.argument) << c.socket;
}

}  // namespace
}  // namespace vorlax
