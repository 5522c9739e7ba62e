// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/cataloguelock.h"

#include <QLockFile>

#include "platform/cataloguefile.h"
#include "platform/nativepath.h"

namespace tabulari {

CatalogueLock::CatalogueLock(const Text& programFolder) : path_(CataloguePathIn(programFolder) + ".lock")
{
    const std::optional<QString> native = NativePath(path_);
    if (!native)
        return;
    lock_ = std::make_unique<QLockFile>(*native);
    // The lock lives as long as the program; only a dead owner makes it stale, never its age.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0))
        heldElsewhere_ = lock_->error() == QLockFile::LockFailedError;
}

CatalogueLock::~CatalogueLock() = default;

} // namespace tabulari
