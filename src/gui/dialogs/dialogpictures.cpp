// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/dialogs/dialogpictures.h"

#include <algorithm>

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace tabulari {
namespace {

// Paints the message box pictures with QPainter and makes their background see-through.
// MessagePicture fills a square with white and lets one drawing function paint the chosen kind on
// it; TransparentPicture then clears the pixels that match the bottom-left one. The two steps
// depend on each other: a drawing must leave that corner unpainted and must not use pure white
// inside its shape, or holes would appear there. Coordinates in the drawing functions are fixed
// for a side of 32, so changing kSize alone does not scale them.
constexpr int kSize = 32;

// Off-white so that the see-through background colour does not eat the cross.
const QColor kCrossWhite(250, 250, 250);
const QColor kBubbleFill(226, 236, 252);
const QColor kBubbleLine(40, 80, 170);

void DrawError(QPainter& painter)
{
    painter.setPen(QPen(QColor(140, 0, 0), 1));
    painter.setBrush(QColor(220, 30, 30));
    painter.drawEllipse(QRectF(2.5, 2.5, 27, 27));
    painter.setPen(QPen(kCrossWhite, 4, Qt::SolidLine, Qt::RoundCap));
    // Both strokes cross at the disc's centre, (16, 16). Their ends lie about 7 from it and the
    // round caps add 2, well inside the radius of 13.5.
    painter.drawLine(QPointF(11, 11), QPointF(21, 21));
    painter.drawLine(QPointF(21, 11), QPointF(11, 21));
}

void DrawWarning(QPainter& painter)
{
    const QPolygonF triangle({QPointF(16, 2.5), QPointF(30, 28.5), QPointF(2, 28.5)});
    painter.setPen(QPen(QColor(120, 90, 0), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(250, 205, 30));
    painter.drawPolygon(triangle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(QRectF(14.5, 10, 3, 11), 1.5, 1.5);
    painter.drawEllipse(QRectF(14.5, 22.5, 3, 3));
}

void DrawBubble(QPainter& painter)
{
    QPainterPath bubble;
    bubble.addEllipse(QRectF(2.5, 2.5, 27, 22));
    QPainterPath tail;
    tail.moveTo(9, 20);
    tail.lineTo(6, 30);
    tail.lineTo(16, 23);
    tail.closeSubpath();
    painter.setPen(QPen(kBubbleLine, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(kBubbleFill);
    // Uniting the shapes gives one outline around both; drawn separately, a line would cut the
    // tail off from the bubble.
    painter.drawPath(bubble.united(tail));
}

void DrawInformation(QPainter& painter)
{
    DrawBubble(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBubbleLine);
    // Dot and stem share the centre line of the bubble: 14.25 + 3.5 / 2 = 16.
    painter.drawEllipse(QRectF(14.25, 6, 3.5, 3.5));
    painter.drawRoundedRect(QRectF(14.25, 11, 3.5, 10), 1, 1);
}

void DrawQuestion(QPainter& painter)
{
    DrawBubble(painter);
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPixelSize(17);
    painter.setFont(font);
    painter.setPen(kBubbleLine);
    // The rectangle is the ellipse's own, without the tail, so the mark sits in the middle of the
    // bubble.
    painter.drawText(QRectF(2.5, 2.5, 27, 22), Qt::AlignCenter, QStringLiteral("?"));
}

} // namespace

QImage MessagePicture(MessageKind kind)
{
    QImage picture(kSize, kSize, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        switch (kind) {
        case MessageKind::Error:
            DrawError(painter);
            break;
        case MessageKind::Warning:
            DrawWarning(painter);
            break;
        case MessageKind::Information:
            DrawInformation(painter);
            break;
        case MessageKind::Question:
            DrawQuestion(painter);
            break;
        }
    }
    return picture;
}

QPixmap TransparentPicture(const QImage& picture)
{
    // This format has an alpha channel and one 32-bit value per pixel, which the QRgb access below
    // relies on.
    QImage shown = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb clear = shown.pixel(0, shown.height() - 1);
    for (int y = 0; y < shown.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shown.scanLine(y));
        // Only exact matches are cleared. Edge pixels that antialiasing blended with the white
        // stay opaque.
        std::replace(line, line + shown.width(), clear, qRgba(0, 0, 0, 0));
    }
    return QPixmap::fromImage(shown);
}

} // namespace tabulari
