// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The lock file beside Tabulari.txt that keeps a second copy of the program off the same catalogue.
#pragma once

#include <QByteArray>

#include "core/text/text.h"

namespace tabulari {

// The lock is the system's lock on the file (flock), which ends with the process that holds it, however it
// ends; what the file says (the process, the program, the computer) is for people only. So a lock file that
// no running copy holds is taken over whatever it holds: empty after a power cut, garbage, or left by a
// crash. Earlier versions locked the same file the same way.
class CatalogueLock
{
public:
    // Takes `programFolder`/Tabulari.txt.lock.
    explicit CatalogueLock(const Text& programFolder);
    ~CatalogueLock();
    CatalogueLock(const CatalogueLock&) = delete;
    CatalogueLock& operator=(const CatalogueLock&) = delete;

    // True when another running copy holds the lock. A folder where no lock file can be made does not
    // count: no copy can write its catalogue there either.
    bool HeldElsewhere() const { return heldElsewhere_; }
    // True when something other than a file lies at the lock's name (a folder, a pipe): no lock is held.
    bool NotAFile() const { return notAFile_; }
    const Text& Path() const { return path_; }

private:
    bool TakeOnce(const QByteArray& name);

    Text path_;
    int handle_ = -1;
    bool heldElsewhere_ = false;
    bool notAFile_ = false;
};

} // namespace tabulari
