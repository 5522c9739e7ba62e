// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Advice to the system on large blocks of memory that a table is about to fill or has just let go.
#pragma once

#include <cstddef>

namespace tabulari {

// Asks that the whole 2 MiB pages inside `bytes` bytes from `data`, not yet touched, be given as large pages:
// filling a million-row column a small page at a time spent a fifth of reading it in page faults. Nothing
// where the system has no such pages.
void AdviseLargePages(const void* data, std::size_t bytes);

// Hands the memory freed on every thread back to the system. A part of a workbook read on a thread of its
// own frees its columns into that thread's heap as they are moved into the table, where the table's next
// column cannot take them: kept, they would hold the table's cells twice at the reading's peak.
void GiveBackFreedMemory();

} // namespace tabulari
