// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The hint bubble's picture, drawn pixel by pixel as the Windows GDI draws it: a round-cornered outline,
// an optional tail, and a flood fill inside, on pure black (the see-through colour).
#pragma once

#include <cstdint>

#include <QColor>
#include <QImage>

namespace tabulari {

// Nearly black: pure black is the see-through colour.
constexpr QRgb kOutlineColour = qRgb(1, 0, 0);

// The corner the bubble's tail points from.
enum class TailCorner : std::uint8_t { TopRight, BottomLeft, TopLeft, BottomRight, None };

// b: the bubble's inner width; h: the bottom of the text area; my: the top margin (20 with a tail at the
// top, otherwise 5).
struct BubbleShape {
    int b = 20;
    int h = 0;
    int my = 5;
    TailCorner tailCorner = TailCorner::None;
};

QImage DrawBubble(const BubbleShape& shape, QSize size, QColor bubbleColour);

} // namespace tabulari
