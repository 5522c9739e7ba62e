// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The one check of texts the user types or picks for the catalogue or a table's header, with its message.
#pragma once

#include "core/storage/storedtext.h"

namespace tabulari {

// True, after telling the user why, when `text` cannot be kept `where` so that it reads back exactly.
bool TextRefused(const Text& text, KeptIn where);

} // namespace tabulari
