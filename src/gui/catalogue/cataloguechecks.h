// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the catalogue window checks and tells before an operation on a database: names refused, files in the
// way or unreadable, a workbook open elsewhere, the catalogue held by another copy of the program.
#pragma once

#include "core/catalogue/catalogue.h"
#include "platform/writeguard.h"

namespace tabulari {

class CatalogueLock;

// True, after telling the user, when another entry than `except` (-1: none) already has this name.
bool NameTaken(const Catalogue& catalogue, const Text& name, long except);

// True, after telling the user, when a database cannot be given this name (see DatabaseNameFits).
bool NameUnfit(const Text& name);

// True, after telling the user, when a file already lies at the path a new database's main file would
// take; that file is never emptied.
bool FileInTheWay(const Text& path);

// True, after telling the user why and then `advice`, when the write guard refused a file.
bool WriteRefused(const WriteCheck& check, const Text& advice);

// True when another program (LibreOffice, or another copy of this one) has the workbook at `path` open, as
// its lock beside the file says, and the user would not open it all the same. A lock left by a crashed copy
// of this program is no obstacle.
bool WorkbookInUse(const Text& path, const Text& shownName);

// Deletes a database's main file; tells the user when it is there but could not be deleted.
void DeleteMainFile(const Text& path);

// True, after telling the user, when another running copy of the program holds the lock.
bool CatalogueInUse(const CatalogueLock& lock, const Text& cataloguePath);

} // namespace tabulari
