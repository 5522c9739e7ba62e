// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The editor's entry fields and grid, in window coordinates, slid sideways together by a scroll bar when
// they are wider than the window: the command buttons above them stay in view.
#pragma once

#include <QWidget>

class QScrollBar;

namespace tabulari {

class FieldStrip : public QWidget
{
public:
    // The strip lies under the window's other controls; its scroll bar belongs to the window.
    explicit FieldStrip(QWidget* window);

    QScrollBar* ScrollBar() const { return bar_; }

    // Makes the strip `width` x `height` and shows `visibleWidth` of it. The scroll bar stands at `barTop`
    // when the strip is wider than that and is hidden otherwise; returns the height it takes.
    int Fit(int width, int height, int visibleWidth, int barTop);
    // Slides the strip so that its pixels `left` to `right` are in view, as far as they fit.
    void ShowRange(int left, int right);

private:
    void Slide(int offset);

    QScrollBar* bar_;
};

} // namespace tabulari
