// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A hint bubble: a short text in a coloured speech bubble floating over the other windows at a screen
// position. Pure black pixels of its window are see-through.
#pragma once

#include <cstdint>

#include "core/text/text.h"
#include "gui/widgets/bubblepicture.h"

class QLabel;
class QWidget;

namespace tabulari {

class HintBubble
{
public:
    // Shows the bubble at once. A colour of 0 or less becomes the default (yellow bubble, text colour 1),
    // a font size of 0 or less 10 points.
    HintBubble(const Text& text, std::int32_t left, std::int32_t top, Colour bubbleColour, Colour textColour,
               std::int32_t fontSize, std::uint8_t tailCorner);
    virtual ~HintBubble();
    HintBubble(const HintBubble&) = delete;
    HintBubble& operator=(const HintBubble&) = delete;

    // Redraws only when the text differs.
    void SetText(const Text& newText);

    QWidget* Window() const { return window_; }

private:
    void Redraw();
    void PlaceOnScreen(int width, int height);

    QWidget* window_;
    QLabel* picture_ = nullptr;
    QLabel* label_ = nullptr;
    Text text_;
    std::int32_t left_;
    std::int32_t top_;
    std::int32_t fontSize_;
    Colour bubbleColour_;
    Colour textColour_;
    std::uint8_t tailCorner_;
};

} // namespace tabulari
