// SPDX-License-Identifier: GPL-2.0-or-later
// Which files and links that another user of the machine may have put in place the program
// trusts, as git, OpenSSH and the kernel's link rules do: a file that chooses what runs must be
// ours (or root's) and writable by no one else, and a link of another user's is never followed.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "storage/unique_fd.h"

namespace vorlax {

// The user's name for a user id, "user <id>" when it has none.
std::string UserName(uid_t uid);

// Whether `group` has exactly one member, `user` (by the system's user and group data, as
// OpenSSH's StrictModes in Debian's form counts them): a group-writable file of such a group
// can be written by no one else.
bool GroupHoldsOnly(gid_t group, uid_t user);

// Why the file or folder `st` describes (as it was opened) cannot be trusted to choose what
// the program runs, in words that follow its name: "belongs to <user>" (neither us nor root),
// "is yours, others may write it", "is root's, a group may write it" (a group with other
// members). "" when it can be trusted.
std::string DistrustReason(const struct stat& st);

// A link that is neither ours nor root's.
bool IsForeignLink(const struct stat& link);

// Opens `path` as a path descriptor (O_PATH) of what it names, following the links of our own
// and root's on the way and no other: a link of another user's ends the walk with `error` "a
// link of <user>'s, not followed". `missing` tells that nothing is there (a dangling link of
// ours included); `error` says why otherwise. `reached`, when given, gets the name the walk
// ended at: the file's, or that of the link it did not follow; `foreign` whether it ended at
// another user's link, and `foreign_owner` whose.
UniqueFd OpenPathTrustingLinks(const std::string& path, std::string& error, bool& missing,
                               std::string* reached = nullptr, bool* foreign = nullptr,
                               uid_t* foreign_owner = nullptr);

// What tells that `path` is a link of another user's ("" when it is none): "<path> is a link
// of <user>'s".
std::string ForeignLinkLine(const std::string& path);

// Opens `path` only when it names a regular file, reached through no link of another user's: a
// FIFO or a device is never opened, so nothing can block here or wake a device. `missing`
// tells that nothing is there.
UniqueFd OpenRegularFile(const std::string& path, int flags, std::string& error, bool& missing);

// Why the file at `path` is not one that a run of ours wrote and that may be handed to
// another owner: it is missing, a link, not a regular file, or not ours. "" when it may.
std::string NotOursToHandOver(const std::string& path);

// Reopens the path descriptor `path_fd` with `flags` (the file it names, not whatever its
// name leads to now).
UniqueFd ReopenPath(int path_fd, int flags);

}  // namespace vorlax
