// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ownerfiles.h"

#include "platform/fileoperations.h"
#include "platform/filereading.h"
#include "platform/program.h"
#include "platform/storedtablefiles.h"

namespace tabulari {

void MakeTableOwnerOnly(const Text& mainFile, StorageMethod method)
{
    for (const Text& file : TableFilesOnDisk(mainFile, method, ProgramFolder()).Paths()) {
        if (FileFound(file))
            static_cast<void>(MakeOwnerOnly(file));
    }
}

} // namespace tabulari
