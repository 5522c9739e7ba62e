// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Operations on whole files: copy, rename and delete by path text; the single steps of a write of several
// files (move over, link, remove, sync a folder) by system path; the lock that makes such writers take
// turns.
#pragma once

#include <QString>

#include "core/text/text.h"
#include "core/text/workprogress.h"
#include "platform/outcome.h"

namespace tabulari {

// Copies in 61440-byte blocks; never truncates the source, creates no target when the source is unreadable.
// Copying a file onto itself (by any of its names) writes nothing and is true: the target holds the bytes.
// `progress` hears of the bytes copied after each block; stopped through it, the copy leaves the target as
// it was (none, or the old file) and fails as stopped.
Outcome CopyFileBlocks(const Text& source, const Text& target, const WorkProgress& progress = {});
// Refuses a target name that another file already has, also blind to case; a change of case alone works.
Outcome RenameFile(const Text& from, const Text& to);
// True when something other than the file `from` answers to the name `to`, also blind to case, so that
// RenameFile would refuse; always true when `to` is taken and `from` is missing.
bool NameHeldByAnother(const Text& from, const Text& to);
// Removes a regular file; a missing name, a folder or a device is not done, and says which it was.
Outcome DeleteFile(const Text& path);
// How many other names (hard links) the file at `path` has, a symbolic link followed; 0 for no file. A write
// puts a new file under the one name: the others keep what the file held.
int OtherNamesOf(const Text& path);

// Takes the permissions of the group and of others off the file at `path` (a link followed): only its owner
// may read or write it then, as far as its owner's own permissions go.
Outcome MakeOwnerOnly(const Text& path);
// Makes an empty file at `path` that only its owner may read or write; done also when a file is there.
Outcome CreateOwnerOnly(const Text& path);

// The file a write to `path` changes: the one a symbolic link leads to, as SaveLines writes through links.
QString WrittenThrough(const QString& path);
// Puts `from` in place of `to` in one step, whether or not `to` is there.
Outcome MoveOver(const QString& from, const QString& to);
// Gives the file at `existing` the second name `name`, which must be free (a hard link).
Outcome LinkFile(const QString& existing, const QString& name);
// Done when no file is left at `path`, also when there was none.
Outcome RemoveFile(const QString& path);
// Makes the names made, moved and removed in `folder` last through a power cut.
Outcome SyncFolder(const QString& folder);
bool FileThere(const QString& path);

// While one lives, no other process holds the lock of the same folder: writers of several files in one
// program folder take turns. Where the system keeps no such locks, nothing is held.
class FolderLock
{
public:
    explicit FolderLock(const QString& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int handle_ = -1;
};

} // namespace tabulari
