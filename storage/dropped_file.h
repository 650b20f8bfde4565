// SPDX-License-Identifier: GPL-2.0-or-later
// What a file dropped onto the window (one URI of a text/uri-list drop) is: a
// readable local file to load, or the reason it is not loaded.
#pragma once
#include <string>

namespace vorlax {

struct DroppedFile {
  std::string path;     // the file name (system's bytes); set when the file can be loaded
  std::string problem;  // one console line saying why not; "" when it can be loaded
};

// Looks at one URI of a drop: it must name a file on this machine ("file:" URI,
// no other host) that is a regular file (not a folder, FIFO or device) and can
// be opened for reading.
DroppedFile CheckDroppedUri(const std::string& uri);

// A FILE argument of the command line as the URI of a drop of it: a path (relative ones
// taken from `start_directory`, the working directory the program was started in), or a URI
// ("file:///x.hex", as a launcher's "%u" gives it) unless a file of that name is there.
std::string FileArgumentUri(const std::string& argument, const std::string& start_directory);

}  // namespace vorlax
