// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the editor tells before it shows a database whose main file is not there or cannot be read.
#pragma once

#include "core/text/text.h"
#include "platform/outcome.h"

namespace tabulari {

// Tells the user, before the editor opens an empty table, that a database's main file is not there (a
// drive not plugged in, say): the first change would make a new file in its place.
void ReportMainFileMissing(const Text& path, const Text& shownName);

// True, after telling the user, when a database's main file is there but cannot be read as a file (a
// folder, a pipe, a file without permission to read it): nothing is opened, nothing written over it.
bool MainFileUnreadable(const Text& path, const Outcome& read, const Text& shownName);

} // namespace tabulari
