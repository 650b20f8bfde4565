// SPDX-License-Identifier: GPL-2.0-or-later
// Family, type and socket selection on the real combo boxes: the fills, the handlers run by the
// event loop, and the restore of the last selection at start-up.
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "base/app_state.h"
#include "base/widget_ids.h"
#include "base/window.h"
#include "gui/main_window.h"
#include "gui/widgets.h"
#include "gui/window.h"
#include "gui_fixture.h"
#include "selection/selection.h"
#include "support/widget_readers.h"
#include "tool/device_arguments.h"

namespace vorlax::gui::testing {
namespace {

using Names = std::vector<std::string>;

class SelectionTest : public GuiTest {
 protected:
  void UseDevices(const DeviceList& devices) { state_.devices = devices; }
};

DeviceList Sample() {
  return {{"PIC12F675", 8, "PIC12"},   {"PIC16F628", 18, "PIC16"}, {"PIC16F877A", 40, "PIC16"},
          {"PIC18F2550", 28, "PIC18"}, {"PIC10F200", 6, "PIC10"},  {"PIC16F690", 20, "PIC16"},
          {"PIC18F8722", 80, "PIC18"}};
}

// Which families the list holds is the family rule's (FamilyItems, tested with the selection
// rules); here the real combo box shows them, and no selection from before survives the fill.
TEST_F(SelectionTest, FamilyItemsListEachFamilyOnce) {
  BuildWindowOnly();
  UseDevices({{"a1", 8, "A"}, {"a2", 8, "A"}, {"b1", 8, "B"}, {"a3", 8, "A"}});
  FillFamilyCombo(MainWindowInterface(), state_);
  SetState(kFamilyCombo, 1);
  FillFamilyCombo(MainWindowInterface(), state_);
  EXPECT_EQ(Items(kFamilyCombo), (Names{"A", "B"}));
  EXPECT_EQ(GetState(kFamilyCombo), -1);
}

TEST_F(SelectionTest, TypeItemsFollowTheFamilyAndEmptyFamilyListsAll) {
  BuildWindowOnly();
  UseDevices({{"A1", 8, "A"}, {"B1", 8, "B"}, {"A1", 18, "A"}, {"N1", 8, ""}, {"a2", 8, "a"}});
  const struct {
    const char* family;
    Names items;
  } cases[] = {
      {"", {"A1", "B1", "A1", "N1", "a2"}},
      {"A", {"A1", "A1"}},
      {"a", {"a2"}},
      {"C", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family);
    FillTypeCombo(MainWindowInterface(), state_, "");
    SetState(kTypeCombo, 1);
    FillTypeCombo(MainWindowInterface(), state_, c.family);
    EXPECT_EQ(Items(kTypeCombo), c.items);
    EXPECT_EQ(GetState(kTypeCombo), -1);
  }
}

TEST_F(SelectionTest, TypeProposesSocketFromPinCount) {
  BuildWindowOnly();
  UseDevices({{"P6", 6, "X"},
              {"P8", 8, "X"},
              {"P20", 20, "X"},
              {"P40", 40, "X"},
              {"P41", 41, "X"},
              {"P0", 0, "X"},
              {"TWICE", 8, "X"},
              {"TWICE", 28, "Y"}});
  FillTypeCombo(MainWindowInterface(), state_, "");
  // Which socket a pin count gives is the selection rule's (SocketTextForType); here the real
  // socket combo follows it, also to no selection for a socket it does not list.
  const struct {
    const char* type;
    int socket_index;  // -1: no selection
  } cases[] = {{"P40", 4}, {"P20", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    SetText(kSocketCombo, "14 Pin");
    SetText(kTypeCombo, c.type);
    ASSERT_EQ(GetText(kTypeCombo), c.type);
    SelectSocketForType(MainWindowInterface(), state_);
    EXPECT_EQ(GetState(kSocketCombo), c.socket_index);
  }
  // No type selected, or a name the list does not hold: the socket stays.
  SetText(kSocketCombo, "14 Pin");
  SetState(kTypeCombo, -1);
  SelectSocketForType(MainWindowInterface(), state_);
  EXPECT_EQ(GetText(kSocketCombo), "14 Pin");
}

TEST_F(SelectionTest, FamilyChoiceLeavesTypeUnselectedAndSocketThenTypeSetsSocket) {
  BuildWindowOnly();
  UseDevices(Sample());
  FillFamilyCombo(MainWindowInterface(), state_);
  FillTypeCombo(MainWindowInterface(), state_, "");
  SetText(kTypeCombo, "PIC12F675");
  SetText(kSocketCombo, "14 Pin");
  ClearEventQueue();

  // As the user would: the family combo changes and the loop dispatches what that queued.
  SetText(kFamilyCombo, "PIC16");
  PumpAndDispatch();
  EXPECT_EQ(Items(kTypeCombo), (Names{"PIC16F628", "PIC16F877A", "PIC16F690"}));
  EXPECT_EQ(GetState(kTypeCombo), -1);
  EXPECT_EQ(GetText(kSocketCombo), "14 Pin");

  SetText(kTypeCombo, "PIC16F877A");
  PumpAndDispatch();
  EXPECT_EQ(GetText(kSocketCombo), "40 Pin");
  EXPECT_EQ(GetText(kFamilyCombo), "PIC16");
  EXPECT_EQ(CurrentFamilyFlag(MainWindowInterface()), "-F16");

  // Stepping the family with the keyboard's way (by index) works the same.
  SetState(kFamilyCombo, 2);  // "PIC18"
  PumpAndDispatch();
  EXPECT_EQ(Items(kTypeCombo), (Names{"PIC18F2550", "PIC18F8722"}));
  EXPECT_EQ(GetState(kTypeCombo), -1);
  EXPECT_EQ(GetText(kSocketCombo), "40 Pin");
}

TEST_F(SelectionTest, FamilySwitchFollowsTheFamilyCombo) {
  BuildWindowOnly();
  UseDevices({{"a", 8, "PIC18LFxxKxx"}, {"b", 8, "PIC12"}, {"c", 8, "PIC18FxxJxx"}});
  FillFamilyCombo(MainWindowInterface(), state_);
  EXPECT_EQ(CurrentFamilyFlag(MainWindowInterface()), "");
  SetText(kFamilyCombo, "PIC18LFxxKxx");
  EXPECT_EQ(CurrentFamilyFlag(MainWindowInterface()), "-F18J");
  SetText(kFamilyCombo, "PIC12");
  EXPECT_EQ(CurrentFamilyFlag(MainWindowInterface()), "-F10");
  SetText(kFamilyCombo, "PIC18FxxJxx");
  EXPECT_EQ(CurrentFamilyFlag(MainWindowInterface()), "");
}

const char* const kDatabase =
    "[PIC12]\nPIC12F675 = 8\n[PIC16]\nPIC16F628 = 18\nPIC16F877A = 40\nPIC16F876A = 28\n"
    "[PIC18]\nPIC18F2550 = 28\n";

std::string SelectionSettings(int family, int type, int socket) {
  return "[LastPIC]\nLastPIC = " + std::to_string(type) +
         "\nLastPICFamily = " + std::to_string(family) +
         "\nLastPICSOCKET = " + std::to_string(socket) + "\n";
}

TEST_F(SelectionTest, RestoredSelectionSurvivesStartUp) {
  WriteFile("picDB.ini", kDatabase);
  // Family PIC16, its third type (28 pins), and the 8 pin socket, which the type would not
  // propose.
  WriteFile("vorlaxGUI.ini", SelectionSettings(1, 2, 0));
  StartProgram();
  // Any type list filled again after the restore would have lost the selected type.
  int type_fills = 0;
  GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(WidgetHandle(kTypeCombo)));
  g_signal_connect_swapped(model, "row-inserted", G_CALLBACK(+[](int* count) { ++*count; }),
                           &type_fills);
  PumpAndDispatch();
  EXPECT_EQ(type_fills, 0);
  // A fill puts a new list in place.
  EXPECT_EQ(gtk_combo_box_get_model(GTK_COMBO_BOX(WidgetHandle(kTypeCombo))), model);
  EXPECT_EQ(GetText(kFamilyCombo), "PIC16");
  EXPECT_EQ(Items(kTypeCombo), (Names{"PIC16F628", "PIC16F877A", "PIC16F876A"}));
  EXPECT_EQ(GetText(kTypeCombo), "PIC16F876A");
  EXPECT_EQ(GetText(kSocketCombo), "8 Pin");
  g_signal_handlers_disconnect_matched(model, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                       &type_fills);
}

TEST_F(SelectionTest, StoredIndicesThatDoNotFitLeaveNoSelection) {
  const struct {
    const char* name;
    int family, type, socket;
    const char* family_text;
    Names types;
    const char* type_text;
    int socket_index;
  } cases[] = {
      {"all -1",
       -1,
       -1,
       -1,
       "",
       {"PIC12F675", "PIC16F628", "PIC16F877A", "PIC16F876A", "PIC18F2550"},
       "",
       -1},
      {"beyond",
       3,
       9,
       6,
       "",
       {"PIC12F675", "PIC16F628", "PIC16F877A", "PIC16F876A", "PIC18F2550"},
       "",
       -1},
      // Without a family the stored type index selects within the full list.
      {"no family, type fits",
       7,
       4,
       5,
       "",
       {"PIC12F675", "PIC16F628", "PIC16F877A", "PIC16F876A", "PIC18F2550"},
       "PIC18F2550",
       5},
      {"family fits, type beyond", 2, 1, 3, "PIC18", {"PIC18F2550"}, "", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("picDB.ini", kDatabase);
    WriteFile("vorlaxGUI.ini", SelectionSettings(c.family, c.type, c.socket));
    StartProgram();
    PumpAndDispatch();
    EXPECT_EQ(GetText(kFamilyCombo), c.family_text);
    EXPECT_EQ(Items(kTypeCombo), c.types);
    EXPECT_EQ(GetText(kTypeCombo), c.type_text);
    EXPECT_EQ(GetState(kSocketCombo), c.socket_index);
    ShutDownProgram();
    shut_down_ = false;
  }
}

}  // namespace
}  // namespace vorlax::gui::testing
