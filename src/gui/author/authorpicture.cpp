// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/author/authorpicture.h"

#include <QLinearGradient>
#include <QPainter>

namespace tabulari {
namespace {

// Integer division makes the rows 156 / 7 = 22 and the columns 137 / 4 = 34 pixels, leaving 2
// pixels below and 1 at the right.
constexpr QRect kSheet(34, 36, 137, 156);
constexpr int kColumns = 4;
constexpr int kRows = 7;
constexpr int kKeySteps = 15;

void DrawSheet(QPainter& painter)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(241, 250, 238));
    painter.drawRoundedRect(kSheet, 8, 8);
    const int rowHeight = kSheet.height() / kRows;
    const int columnWidth = kSheet.width() / kColumns;
    painter.setBrush(QColor(230, 57, 70));
    painter.drawRoundedRect(QRect(kSheet.left(), kSheet.top(), kSheet.width(), rowHeight), 8, 8);
    // Squares off the lower corners of the heading row, which the rounded rectangle above has
    // rounded too.
    painter.drawRect(QRect(kSheet.left(), kSheet.top() + rowHeight / 2, kSheet.width(), rowHeight / 2));
    // One chosen cell, as the editor's selection would show it.
    painter.setBrush(QColor(255, 183, 3));
    // Third column, fifth row: its corner is at x = 34 + 68 = 102, y = 36 + 88 = 124. It is
    // painted before the grid lines so that they stay visible along its edges.
    painter.drawRect(
        QRect(kSheet.left() + 2 * columnWidth, kSheet.top() + 4 * rowHeight, columnWidth, rowHeight));
    painter.setPen(QPen(QColor(69, 123, 157), 1));
    // Starts at 2 because the heading's lower edge already marks off the first row.
    for (int row = 2; row < kRows; ++row) {
        const int y = kSheet.top() + row * rowHeight;
        painter.drawLine(kSheet.left() + 4, y, kSheet.right() - 4, y);
    }
    for (int column = 1; column < kColumns; ++column) {
        const int x = kSheet.left() + column * columnWidth;
        painter.drawLine(x, kSheet.top() + rowHeight + 4, x, kSheet.bottom() - 4);
    }
}

// A dot for every step of the hidden key sequence.
void DrawSteps(QPainter& painter)
{
    painter.setPen(Qt::NoPen);
    const int spacing = 12;
    // Fifteen dots have 14 gaps, so the centres span 168 pixels and the row is centred on the
    // picture.
    const int left = (kAuthorPictureWidth - (kKeySteps - 1) * spacing) / 2;
    for (int step = 0; step < kKeySteps; ++step) {
        painter.setBrush(step == 0 ? QColor(255, 183, 3) : QColor(168, 218, 220));
        painter.drawEllipse(QPointF(left + step * spacing, 222), 3.5, 3.5);
    }
}

} // namespace

QPixmap AuthorPicture()
{
    QPixmap picture(kAuthorPictureWidth, kAuthorPictureHeight);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, kAuthorPictureHeight);
    sky.setColorAt(0, QColor(29, 53, 87));
    sky.setColorAt(1, QColor(69, 123, 157));
    // Must come first: a new QPixmap holds undefined pixels, and this fill covers them all before
    // the sheet and dots go on top.
    painter.fillRect(picture.rect(), sky);
    DrawSheet(painter);
    DrawSteps(painter);
    return picture;
}

} // namespace tabulari
