// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Edit masks: the masked-edit syntax callers write ("9" = at most one digit) as a Qt input mask.
#pragma once

#include "core/text/text.h"

namespace tabulari {

// "mask;keepLiterals;blank" with 0 = digit, 9 = optional digit, L/l = letter, A/a = letter or digit,
// C/c = any character (lower case: optional), # = optional digit or sign, > < <> case, \ literal,
// _ a space. Gives the Qt input mask ("" for free text), with "_" as the blank unless the mask names one.
Text QtInputMask(const Text& editMask);

} // namespace tabulari
