// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A full disk for tests: while one lives, every block the program writes fails as it would there.
#pragma once

#include <cerrno>

#include "platform/safewrite.h"

namespace tabulari::test {

class FullDisk
{
public:
    FullDisk() : previous_(SetBlockWriter(&Fail)) {}
    ~FullDisk() { SetBlockWriter(previous_); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    static qint64 Fail(QIODevice&, const char*, qint64)
    {
        errno = ENOSPC;
        return -1;
    }

    BlockWriter previous_;
};

} // namespace tabulari::test
