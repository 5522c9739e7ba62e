// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/widgets/hintbubble.h"

#include <algorithm>

#include <QBitmap>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QWidget>

#include "gui/dialogs/dialogparts.h"

namespace tabulari {
namespace {

constexpr QRgb kSeeThrough = qRgb(0, 0, 0);

// Points at the 96 pixels per inch of the forms, rounded as Windows rounds font heights.
int PixelsOfPoints(int points)
{
    return (points * 96 + 36) / 72;
}

void SetColours(QWidget& widget, QColor background, QColor foreground)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, foreground);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

// Only pixels of another colour than pure black belong to the window. The mask's colour table paints the
// matching pixels white, which a bitmap region leaves out.
QRegion VisiblePart(const QImage& image)
{
    return QRegion(QBitmap::fromImage(image.createMaskFromColor(kSeeThrough, Qt::MaskInColor)));
}

// A colour that can be shown: one of see-through black (or none at all) gives way to the default.
QColor Shown(QColor colour, QColor byDefault)
{
    return colour.isValid() && colour.rgb() != kSeeThrough ? colour.toRgb() : byDefault;
}

HintLook WithDefaults(HintLook look)
{
    const HintLook defaults;
    look.bubbleColour = Shown(look.bubbleColour, defaults.bubbleColour);
    look.textColour = Shown(look.textColour, defaults.textColour);
    if (look.fontSize <= 0)
        look.fontSize = defaults.fontSize;
    return look;
}

} // namespace

HintBubble::HintBubble(const HintLook& look)
    : window_(new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                       Qt::WindowDoesNotAcceptFocus)),
      look_(WithDefaults(look))
{
    window_->setAttribute(Qt::WA_ShowWithoutActivating);
    SetColours(*window_, QColor(kSeeThrough), QColor(kSeeThrough));
    Redraw();
}

HintBubble::~HintBubble()
{
    delete window_;
}

void HintBubble::SetText(const Text& newText)
{
    if (newText == look_.text) {
        return;
    }
    look_.text = newText;
    Redraw();
}

void HintBubble::Redraw()
{
    delete picture_;
    picture_ = new QLabel(window_);
    picture_->setObjectName(QStringLiteral("picture"));
    delete label_;
    QFont font = DialogFont();
    font.setPixelSize(PixelsOfPoints(look_.fontSize));
    const QString shown = WindowText(look_.text);
    label_ = new QLabel(shown, window_);
    label_->setObjectName(QStringLiteral("label"));
    label_->setTextFormat(Qt::PlainText);
    label_->setFont(font);
    SetColours(*label_, look_.bubbleColour, look_.textColour);
    // An empty label still takes the height of a line, as a space would.
    const QSize labelSize = QFontMetrics(font).size(0, shown.isEmpty() ? QStringLiteral(" ") : shown);

    BubbleShape shape;
    const int mx = 5;
    const bool tailAtTheTop =
        look_.tailCorner == TailCorner::TopRight || look_.tailCorner == TailCorner::TopLeft;
    shape.my = tailAtTheTop ? 20 : 5;
    shape.b = std::max(labelSize.width() + mx, 20);
    shape.h = labelSize.height() + shape.my;
    shape.tailCorner = look_.tailCorner;
    label_->setGeometry(mx, shape.my, labelSize.width(), labelSize.height());
    const QSize client(shape.b + 2 * mx, shape.h + 2 * shape.my + 15);
    window_->setFixedSize(client);
    picture_->setGeometry(0, 0, client.width(), client.height());
    PlaceOnScreen(client.width(), client.height());

    const QImage image = DrawBubble(shape, client, look_.bubbleColour);
    picture_->setPixmap(QPixmap::fromImage(image));
    window_->setMask(VisiblePart(image));
    // Children made after the window is up stay hidden until shown.
    picture_->show();
    label_->show();
    label_->raise();
    window_->show();
    window_->repaint();
}

// Pulled back when it would leave the screen on the right or the work area at the bottom; never pushed
// right or down. The requested position stays stored.
void HintBubble::PlaceOnScreen(int width, int height)
{
    int x = look_.position.x();
    int y = look_.position.y();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        if (screen->geometry().width() - width < x) {
            x = screen->geometry().width() - width;
        }
        if (screen->availableGeometry().height() - height < y) {
            y = screen->availableGeometry().height() - height;
        }
    }
    window_->move(x, y);
}

} // namespace tabulari
