// SPDX-License-Identifier: GPL-2.0-or-later
// The values of the program's settings: those read at start, which the application state
// holds, and those the window hands over at exit. The settings file's rules are in storage/.
// Texts are UTF-8; the paths are file names, the system's bytes.
#pragma once
#include <cstdint>
#include <string>

namespace vorlax {

struct Settings {
  int32_t xpos = 100;                // [Window] Xpos
  int32_t ypos = 100;                // [Window] Ypos
  std::string last_source;           // [LastHEX] LastSource
  std::string last_firmware;         // [LastHEX] LastFirmw
  std::string last_write_hex;        // [LastHEX] LastWriteHEX
  int32_t last_pic = 0;              // [LastPIC] LastPIC: index in the type combo
  int32_t last_pic_family = 0;       // [LastPIC] LastPICFamily: index in the family combo
  int32_t last_pic_socket = 0;       // [LastPIC] LastPICSOCKET: index in the socket combo
  std::string path_to_vorlax = ".";  // [vorlax] Path2vorlax
  int32_t display_hex_reading = 1;   // [Misc] DisplayHEX_Reading: 1 show a read file at once
  std::string owner;                 // [Misc] Owner
  int32_t auto_write = 0;  // [Misc] AutoWrite: 1 write the source to the PIC when it changes
  std::string font = "Monospace, 8";  // [Misc] Font: read, never written
  // The file could have been written by another user: Path2vorlax and Owner were not taken
  // from it, and are not written over while the window leaves them empty.
  bool from_untrusted_file = false;
};

// What is taken from the widgets when the program ends; indices are -1 without a selection.
// Texts are what the entries show (UTF-8).
struct SettingsFromWindow {
  int32_t xpos = 0;
  int32_t ypos = 0;
  std::string source_file;  // SourceFileEntry
  int32_t type_index = -1;
  int32_t family_index = -1;
  int32_t socket_index = -1;
  std::string tool_path;        // ToolPathEntry
  int32_t show_after_read = 0;  // ShowAfterReadCheck: 1 or 0
  std::string owner;            // OwnerEntry
};

}  // namespace vorlax
