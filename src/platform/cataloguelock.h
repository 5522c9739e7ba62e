// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The lock file beside Tabulari.txt that keeps a second copy of the program off the same catalogue.
#pragma once

#include <memory>

#include "core/text/text.h"

class QLockFile;

namespace tabulari {

class CatalogueLock
{
public:
    // Takes `programFolder`/Tabulari.txt.lock. A lock left by a copy that has ended, also by a crash, is
    // taken over.
    explicit CatalogueLock(const Text& programFolder);
    ~CatalogueLock();
    CatalogueLock(const CatalogueLock&) = delete;
    CatalogueLock& operator=(const CatalogueLock&) = delete;

    // True when another running copy holds the lock. A folder where no lock file can be made does not
    // count: no copy can write its catalogue there either.
    bool HeldElsewhere() const { return heldElsewhere_; }
    const Text& Path() const { return path_; }

private:
    Text path_;
    std::unique_ptr<QLockFile> lock_;
    bool heldElsewhere_ = false;
};

} // namespace tabulari
