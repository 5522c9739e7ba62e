// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The question asked before a file with other names (hard links) is written: the write gives this name a
// file of its own, and the other names keep what the file holds now.
#pragma once

#include "core/text/text.h"

namespace tabulari {

// True at once when the file at `path` has no other names; otherwise asks, naming the file and how many
// other names it has, and is true on "Да" only (closing the question is "Нет").
bool SplitLinkAccepted(const Text& caption, const Text& path);

} // namespace tabulari
