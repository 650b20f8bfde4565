// SPDX-License-Identifier: GPL-2.0-or-later
// What a file on disk is at a moment (which file, its size and times), to tell whether it
// changed since it was last read.
#pragma once
#include <cstdint>
#include <string>

namespace vorlax {

struct FileStamp {
  bool exists = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modified_ns = 0;
  int64_t changed_ns = 0;  // the status change time: also a rename or a rewrite in the same tick
  bool operator==(const FileStamp& other) const {
    return exists == other.exists && device == other.device && inode == other.inode &&
           size == other.size && modified_ns == other.modified_ns && changed_ns == other.changed_ns;
  }
  bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

// The stamp of the file at `system_path` (after links); `exists` false when there is none.
FileStamp StampOf(const std::string& system_path);

}  // namespace vorlax
