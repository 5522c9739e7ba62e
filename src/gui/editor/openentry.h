// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The catalogue entry of the database the editor has open, handed to the editor by the catalogue window
// that opened it: the editor records its sort column and a new main file through it, and checks the files it
// writes against the catalogue, without knowing how the catalogue keeps its lines or shows them.
#pragma once

#include <functional>
#include <string_view>

#include "core/catalogue/catalogue.h"
#include "platform/writeguard.h"

namespace tabulari {

class OpenEntry
{
public:
    // Entry `index` of `catalogue`; `renamed` is told the entry's shown name when its main file changes.
    OpenEntry(Catalogue& catalogue, long index, std::function<void(const Text& shownName)> renamed);

    // The check every file written or deleted for the open table passes: the entry is that table.
    WriteGuard Guard() const;
    // The check a file that is not the entry's passes: every entry's files are refused, this one's too.
    WriteGuard GuardForOtherFiles() const;
    // The main file the catalogue on disk names for the entry now, which another program may have changed;
    // empty when the catalogue cannot be read or has no such entry.
    Text MainFileOnDisk() const;
    // Takes the entry's line as the catalogue on disk holds it now in place of the one in memory, without
    // writing anything, so that the next opening opens the file it names.
    void TakeLineOnDisk();

    // Each sets its attribute of the entry's line and rewrites the catalogue file; false, after telling the
    // user, when it could not be written.
    bool RecordSortColumn(const Text& sort);
    void RecordMainFile(const Text& file);

private:
    bool Record(std::string_view attribute, const Text& value);

    Catalogue& catalogue_;
    long index_;
    std::function<void(const Text&)> renamed_;
};

} // namespace tabulari
