// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/editor/fieldstrip.h"

#include <algorithm>

#include <QScrollBar>

namespace tabulari {

// Shows a strip wider than the window by moving the whole widget left by the scroll bar's value.
// Fit takes the bar's range and page from the widths; ShowRange changes just the bar, whose
// valueChanged signal runs Slide. ShowRange measures against the page step, so Fit has to come
// first.
FieldStrip::FieldStrip(QWidget* window) : QWidget(window), bar_(new QScrollBar(Qt::Horizontal, window))
{
    lower();
    bar_->hide();
    connect(bar_, &QScrollBar::valueChanged, this, &FieldStrip::Slide);
}

int FieldStrip::Fit(int width, int height, int visibleWidth, int barTop)
{
    resize(width, height);
    const int hidden = std::max(width - visibleWidth, 0);
    bar_->setRange(0, hidden);
    bar_->setPageStep(std::max(visibleWidth, 1));
    bar_->setSingleStep(20);
    // setRange signals only when it has to clamp the value, so the strip is placed here in either
    // case.
    Slide(bar_->value());
    if (hidden == 0) {
        bar_->hide();
        return 0;
    }
    const int barHeight = bar_->sizeHint().height();
    bar_->setGeometry(0, barTop, visibleWidth, barHeight);
    bar_->show();
    return barHeight;
}

void FieldStrip::ShowRange(int left, int right)
{
    const int visible = bar_->pageStep();
    int offset = bar_->value();
    if (right - offset > visible)
        offset = right - visible;
    // Tested last, so a range wider than the page shows its left end: page 300, range 100 to 500,
    // offset 0 gives 200, then 100.
    if (left < offset)
        offset = left;
    bar_->setValue(std::max(offset, 0));
}

void FieldStrip::Slide(int offset)
{
    move(-offset, 0);
}

} // namespace tabulari
