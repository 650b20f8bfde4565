// SPDX-License-Identifier: GPL-2.0-or-later
// Entry point of "vorlax", the stand-in for the Brenner8 programmer tool: hands the arguments
// to the command runner and exits with its status.
#include <string>
#include <vector>

#include "commands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return vorlax_sim::RunCommandLine(args);
}
