// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The hint bubble's picture, drawn pixel by pixel as the Windows GDI draws it: a round-cornered outline,
// an optional tail, and a flood fill inside, on pure black (the see-through colour).
#pragma once

#include <cstdint>

#include <QImage>

namespace tabulari {

// A colour as the program stores it: red in the lowest byte, then green, then blue.
using Colour = std::int32_t;

constexpr Colour kOutlineColour = 1;

QRgb RgbOf(Colour colour);

// b: the bubble's inner width; h: the bottom of the text area; my: the top margin (20 with a tail at the
// top, otherwise 5). Tail corners: 0 top right, 1 bottom left, 2 top left, 3 bottom right, others none.
struct BubbleShape {
    int b = 20;
    int h = 0;
    int my = 5;
    std::uint8_t tailCorner = 4;
};

QImage DrawBubble(const BubbleShape& shape, QSize size, Colour bubbleColour);

} // namespace tabulari
