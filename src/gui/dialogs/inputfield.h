// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One field of the input dialog: what it asks, what it holds at first and what it takes.
#pragma once

#include <vector>

#include "core/text/text.h"

namespace tabulari {

// Every member has its default, so that a caller names only those it sets.
struct InputField {
    Text prompt = {};
    Text defaultText = {};
    // An edit mask as core/text/editmask.h reads it ("9": at most one digit); empty for free text.
    Text mask = {};
    // Shown for each typed character; '\0' shows what is typed.
    char passwordChar = '\0';
};

using InputFields = std::vector<InputField>;

} // namespace tabulari
