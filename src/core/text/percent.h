// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Percentages of a fixed width for progress texts.
#pragma once

#include "core/text/text.h"

namespace tabulari {

Text FormatPercent(int width, double value);
Text FormatProgress(int width, double part, double whole);

} // namespace tabulari
