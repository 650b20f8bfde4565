// SPDX-License-Identifier: GPL-2.0-or-later
// The checks on a dropped URI before it is loaded like a chosen HEX file.
#include "storage/dropped_file.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/ini_line.h"
#include "base/shown_path.h"
#include "base/text.h"
#include "storage/unique_fd.h"

namespace vorlax {
namespace {

DroppedFile Refused(const std::string& shown, const std::string& why) {
  DroppedFile result;
  // Reason first: the console wraps at 80 characters, and names can be long.
  result.problem = "Not loaded, " + why + ": " + shown;
  return result;
}

// The URI as a person reads it: escapes undone.
std::string ShownUri(const std::string& uri) {
  g_autofree gchar* plain = g_uri_unescape_string(uri.c_str(), nullptr);
  if (!plain || !g_utf8_validate(plain, -1, nullptr)) return DisplayForm(uri);
  return plain;
}

DroppedFile Unreadable(const std::string& path, int error_number) {
  return Refused(ShownPath(path),
                 std::string("cannot be read (") + std::strerror(error_number) + ")");
}

bool IsThisHost(const char* host) {
  return !host || !*host || std::strcmp(host, "localhost") == 0 ||
         std::strcmp(host, g_get_host_name()) == 0;
}

}  // namespace

DroppedFile CheckDroppedUri(const std::string& uri) {
  g_autofree gchar* host = nullptr;
  g_autofree gchar* system_path = g_filename_from_uri(uri.c_str(), &host, nullptr);
  if (!system_path || !IsThisHost(host))
    return Refused(ShownUri(uri), "not a file on this computer");
  const std::string path = system_path;
  // A "%0A" in the URI, or a line break in a name given on the command line.
  if (!FitsOneIniLine(path))
    return Refused(OnOneLine(ShownPath(path)), "the name holds a line break");
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Refused(ShownPath(path), "no such file");
    return Unreadable(path, errno);
  }
  if (S_ISDIR(info.st_mode)) return Refused(ShownPath(path), "a folder");
  if (!S_ISREG(info.st_mode)) return Refused(ShownPath(path), "not a regular file");
  // Opening proves readability for the user the program runs as; O_NONBLOCK in
  // case the file is replaced by a FIFO meanwhile.
  if (!UniqueFd(open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)).valid())
    return Unreadable(path, errno);
  DroppedFile result;
  result.path = path;
  return result;
}

std::string FileArgumentUri(const std::string& argument, const std::string& start_directory) {
  g_autofree gchar* path =
      g_path_is_absolute(argument.c_str())
          ? g_strdup(argument.c_str())
          : g_build_filename(start_directory.c_str(), argument.c_str(), nullptr);
  g_autofree gchar* scheme = g_uri_parse_scheme(argument.c_str());
  if (scheme && !g_file_test(path, G_FILE_TEST_EXISTS)) return argument;
  g_autofree gchar* uri = g_filename_to_uri(path, nullptr, nullptr);
  return uri ? uri : argument;
}

}  // namespace vorlax
