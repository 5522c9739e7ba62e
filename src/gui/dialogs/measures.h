// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The measures the windows share, in pixels, as the windows were designed.
#pragma once

namespace tabulari {

// Between a window's edge and its controls, and between controls.
constexpr int kMargin = 8;
// A row of a list; a height of kItemHeight * n + 4 shows exactly n rows (see AddItemList).
constexpr int kItemHeight = 13;
// The top of a list under a one-line label at the top of a window.
constexpr int kListTop = 24;
// A push button of the default size.
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
// A one-line edit field.
constexpr int kEditHeight = 21;

} // namespace tabulari
