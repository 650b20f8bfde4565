// SPDX-License-Identifier: GPL-2.0-or-later
// Entry point of vorlaxGUI.
#include "gui/application.h"

int main(int argc, char** argv) { return vorlax::gui::RunApplication(argc, argv); }
