// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the program settles at start before it reads its catalogue: a write of a table's files that a crash
// cut short, and a record of one that is damaged.
#pragma once

#include "core/text/text.h"
#include "platform/replacementrecord.h"

namespace tabulari {

// Finishes the write a crash cut short in `programFolder`. A damaged record is told, naming it and what is
// wrong with it; the user may set it aside and go on. Any other failure is told.
void FinishCutShortWrites(const Text& programFolder);

// What is wrong with a damaged record, as the windows say it.
Text RecordFaultText(RecordFault fault, const Text& file);

} // namespace tabulari
