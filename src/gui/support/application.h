// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program-wide state, one object that main creates and hands to the windows. Tests build it afresh.
#pragma once

#include "core/catalogue/catalogue.h"
#include "core/storage/opendatabase.h"
#include "core/storage/table.h"
#include "core/text/textlist.h"
#include "platform/filestamp.h"

namespace tabulari {

struct Application {
    Catalogue catalogue;
    // The column chooser's answers, kept for the whole run.
    TextList dialogAnswers;
    // The one table in memory and the database it belongs to.
    Table table;
    OpenDatabase database;
    // What the open table's files were when they were read or last written.
    FileStamps stamps;
};

} // namespace tabulari
