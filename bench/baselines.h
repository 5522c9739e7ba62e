// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The baselines of the filters: the straightforward duplicates scan and sort, both quadratic, that the
// filters' hashing and stable sort are measured against and whose results they must match.
#pragma once

#include "core/storage/table.h"

namespace tabulari {

// Each row not yet marked is compared with every later row; equal texts mark both.
void ShowDuplicatesPairwise(Table& table, int column);

// Insertion sort: row i goes before the first earlier row whose text is greater, all cells and its
// Shown flag with it.
void SortRowsByInsertion(Table& table, int column);

} // namespace tabulari
