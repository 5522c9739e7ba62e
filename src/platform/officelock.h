// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The lock file that LibreOffice keeps beside a document it has open, ".~lock.<name>#": one line
// "<author>,<user>,<host>,<date>,<profile>;". The editor reads such a lock before it opens a workbook, and
// keeps one of its own while the workbook is open, so that a LibreOffice user is warned in turn.
#pragma once

#include <optional>

#include "core/text/text.h"

namespace tabulari {

// Who holds a document's lock, as the lock says.
struct OfficeLockHolder {
    Text author;
    Text user;
    Text host;
    Text since;
    // Written by this program: by a copy that ran on this computer and is gone (a crash) when `stale`.
    bool ours = false;
    bool stale = false;
    // False for a file at the lock's name that does not read as a lock (too long, not five fields, not
    // printable, or no regular file): nothing of it is shown, it is never taken over, only named.
    bool readable = true;
};

// The lock beside the document at `path`, when anything lies at the lock's name.
std::optional<OfficeLockHolder> ReadOfficeLock(const Text& path);

// A lock this program holds on a document while it lives; a lock left by a crashed copy is taken over.
// It is removed at the end only while it is still this program's.
class OfficeLock
{
public:
    // Takes the lock of the document at `path`; nothing when another holds it or it cannot be written (a
    // folder that cannot be written keeps no lock, and the document is opened all the same).
    static std::optional<OfficeLock> Take(const Text& path);
    ~OfficeLock();
    OfficeLock(OfficeLock&& other) noexcept;
    OfficeLock& operator=(OfficeLock&& other) noexcept;
    OfficeLock(const OfficeLock&) = delete;
    OfficeLock& operator=(const OfficeLock&) = delete;

private:
    OfficeLock(Text lockPath, std::string content)
        : lockPath_(std::move(lockPath)), content_(std::move(content))
    {
    }
    void Release();

    Text lockPath_;
    std::string content_;
};

// The lock file's path for the document at `path`.
Text OfficeLockPath(const Text& path);

} // namespace tabulari
