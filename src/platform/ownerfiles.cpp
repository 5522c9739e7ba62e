// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ownerfiles.h"

#include "core/storage/tablefile.h"
#include "platform/fileoperations.h"
#include "platform/filereading.h"
#include "platform/program.h"
#include "platform/writeguard.h"

namespace tabulari {

void MakeTableOwnerOnly(const Text& mainFile, StorageMethod method)
{
    if (FileFound(mainFile))
        static_cast<void>(MakeOwnerOnly(mainFile));
    if (!KeepsColumnFiles(method))
        return;
    for (const Text& name : ColumnFilesOf(mainFile)) {
        if (!name.empty() && ColumnFileStaysHome(name) && FileFound(ColumnFilePath(name)))
            static_cast<void>(MakeOwnerOnly(ColumnFilePath(name)));
    }
}

} // namespace tabulari
