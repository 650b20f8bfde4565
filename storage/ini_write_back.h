// SPDX-License-Identifier: GPL-2.0-or-later
// How an INI file's new content reaches the disk so that the old content survives any failure,
// the file stays what it was (owner, group, mode, attributes, flags, links), and nothing that
// another user put beside the file is ever taken for ours.
#pragma once
#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "storage/file_trust.h"
#include "storage/unique_fd.h"

namespace vorlax {

// Replaces the content of the open file `fd`, which was read from `path`, by `content`: a new
// file renamed into place where that keeps the file what it was, else a rewrite in place with
// a backup beside it. An equal content is not written at all.
bool SaveIniContent(int fd, const std::string& path, const std::string& content,
                    std::string& error);

// A file that is created only when its content is on disk: a failed save leaves nothing behind.
// Begin checks that `path` can be created (a dangling link is followed only where that is safe),
// Commit puts the content in place, and a file never committed is removed with its temporary.
class IniFileCreation {
 public:
  IniFileCreation() = default;
  ~IniFileCreation() { Abandon(); }
  IniFileCreation(const IniFileCreation&) = delete;
  IniFileCreation& operator=(const IniFileCreation&) = delete;

  bool Begin(const std::string& path, std::string& error);
  bool Commit(const std::string& content, std::string& error);
  void Abandon();
  bool active() const { return temp_.valid(); }

 private:
  UniqueFd temp_;
  std::string temp_name_;
  std::string target_;
  std::string dir_;
};

// What a rewrite in place keeps beside the file until the new content is on disk: which file
// it was made for and both contents, so that a later start can tell whether the file is still
// as the cut-short write left it.
struct IniBackup {
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;  // the file's name in its directory
  std::string old_content;
  std::string new_content;
};

// The backup file's bytes: a header naming the file and a check of the contents, then both
// contents. Parse refuses anything else, also a backup whose check does not match.
std::string FormatIniBackup(const IniBackup& backup);
bool ParseIniBackup(std::string_view bytes, IniBackup& backup);

// Whether `current` is a state that rewriting `old_content` into `new_content` in place, or
// putting the old content back over such a state, can leave when cut short: every byte is the
// old or the new one at its place, and the length lies between the two lengths.
bool IsInterruptedRewrite(std::string_view current, std::string_view old_content,
                          std::string_view new_content);

// Whether a backup owned by `owner` may be applied to `file`: its owner is the user, root, or
// a user who may write the file anyway.
bool MayHaveWritten(uid_t owner, const struct stat& file);

// Whether the user may not write `path` because of its permissions: an existing file that is
// not writable for them, or a missing one whose directory they may not create it in. Such a
// file is left as it is at exit, without a word; every other failure of a save is reported.
bool SaveRefusedByPermissions(const std::string& path);

// Run at start, before the file is read: puts back the old content where a rewrite in place of
// `path` was cut short and the file is still as that write left it, and removes our temporary
// files and our backups that are done or stale. Returns one line for each thing found beside
// the file and left alone or put back.
std::vector<std::string> RecoverIniWriteBack(const std::string& path);

}  // namespace vorlax
