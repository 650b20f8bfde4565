// SPDX-License-Identifier: GPL-2.0-or-later
// File stamps from stat().
#include "base/file_stamp.h"

#include <sys/stat.h>

namespace vorlax {

FileStamp StampOf(const std::string& system_path) {
  FileStamp stamp;
  struct stat info {};
  // Any failure of stat, not just a missing file, gives the default stamp, so two failed stamps
  // compare equal.
  if (::stat(system_path.c_str(), &info) != 0) return stamp;
  stamp.exists = true;
  stamp.device = info.st_dev;
  stamp.inode = info.st_ino;
  stamp.size = info.st_size;
  // Widened before multiplying, so a 32-bit time_t cannot overflow.
  stamp.modified_ns = int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
  stamp.changed_ns = int64_t{info.st_ctim.tv_sec} * 1000000000 + info.st_ctim.tv_nsec;
  return stamp;
}

}  // namespace vorlax
