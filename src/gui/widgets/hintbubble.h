// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A hint bubble: a short text in a coloured speech bubble floating over the other windows at a screen
// position. Pure black pixels of its window are see-through.
#pragma once

#include <QColor>
#include <QPoint>

#include "core/text/text.h"
#include "gui/widgets/bubblepicture.h"

class QLabel;
class QWidget;

namespace tabulari {

// What a hint bubble shows and where. Pure black (the see-through colour) or an invalid colour becomes the
// default, and so does a font size of 0 or less.
struct HintLook {
    Text text;
    // Where its top left corner is asked for on the screen.
    QPoint position;
    QColor bubbleColour = QColor(255, 255, 0);
    QColor textColour = QColor(kOutlineColour);
    // In points.
    int fontSize = 10;
    TailCorner tailCorner = TailCorner::None;
};

class HintBubble
{
public:
    // Shows the bubble at once.
    explicit HintBubble(const HintLook& look);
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
    HintLook look_;
};

} // namespace tabulari
