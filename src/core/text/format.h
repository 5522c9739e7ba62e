// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Messages built from patterns with "%s" placeholders, as the program's message texts are written.
#pragma once

#include "core/text/textlist.h"

namespace tabulari {

// Each "%s" takes the next argument in turn (an empty text once they run out); every other byte is kept.
Text FormatText(const Text& pattern, const TextList& arguments);

} // namespace tabulari
