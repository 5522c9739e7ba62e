// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Advice to the system on large blocks of memory that a table is about to fill.
#pragma once

#include <cstddef>

namespace tabulari {

// Asks that the whole 2 MiB pages inside `bytes` bytes from `data`, not yet touched, be given as large pages:
// filling a million-row column a small page at a time spent a fifth of reading it in page faults. Nothing
// where the system has no such pages.
void AdviseLargePages(const void* data, std::size_t bytes);

} // namespace tabulari
