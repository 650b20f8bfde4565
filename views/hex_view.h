// HEX file tabs: showing a file in a tab of its own, "Load HEX-File", and closing the current
// HEX tab with Escape.
#pragma once
#include <string>

namespace vorlax {

// Shows the file in a new tab at the end of the main panel (replacing tabs of the same label
// from index 3 on) without making it current.
void ShowHexFile(const std::string& path);
// "Load HEX-File": 1 when a file was chosen and shown, 0 when cancelled.
int LoadHexFile();
// Escape: removes the current tab when it is a HEX tab.
void CloseCurrentHexTab();
// The remembered source path of the HEX chooser.
std::string& RememberedSourcePath();

}  // namespace vorlax
