// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/widgets/hintbubble.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include "core/text/cp1251.h"

namespace tabulari {
namespace {

// Checks the hint window through its two child labels, one with the drawn bubble and one with the
// text. Black in the picture means see-through, so single pixels are enough to tell outline, fill
// and outside apart. Expected sizes are built from the label's measured size, because that depends
// on the font. The later tests cover the placing on the screen and the redrawing when the text
// changes.
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kYellow = qRgb(255, 255, 0);

HintLook Look(const Text& text, QPoint position, int fontSize = 0)
{
    HintLook look;
    look.text = text;
    look.position = position;
    look.fontSize = fontSize;
    return look;
}

// The labels are looked up by object name at each call, since a change of text replaces them and
// an older pointer would dangle.
class HintTest : public ::testing::Test
{
protected:
    static QLabel* LabelOf(const HintBubble& hint)
    {
        return hint.Window()->findChild<QLabel*>(QStringLiteral("label"));
    }
    static QImage PictureOf(const HintBubble& hint)
    {
        return hint.Window()->findChild<QLabel*>(QStringLiteral("picture"))->pixmap().toImage();
    }
    static QSize Screen() { return QGuiApplication::primaryScreen()->geometry().size(); }
    // The available area leaves out desktop panels, so it can be lower than the full screen
    // height.
    static int WorkAreaHeight() { return QGuiApplication::primaryScreen()->availableGeometry().height(); }
};

TEST_F(HintTest, EmptyTextWithoutTailGivesTheSmallestBubble)
{
    HintBubble hint(Look({}, {40, 50}));
    const QLabel* label = LabelOf(hint);
    const int lineHeight = label->height();
    ASSERT_GT(lineHeight, 0);
    EXPECT_LT(label->width(), 15);
    EXPECT_EQ(label->pos(), QPoint(5, 5));
    EXPECT_EQ(hint.Window()->size(), QSize(30, lineHeight + 30));
    EXPECT_EQ(hint.Window()->pos(), QPoint(40, 50));
    EXPECT_TRUE(hint.Window()->isVisible());

    const QImage picture = PictureOf(hint);
    ASSERT_EQ(picture.size(), QSize(30, lineHeight + 30));
    EXPECT_EQ(picture.pixel(0, 0), kBlack);
    EXPECT_EQ(picture.pixel(5, 0), qRgb(1, 0, 0));
    EXPECT_EQ(picture.pixel(25, 5), qRgb(1, 0, 0));
    EXPECT_EQ(picture.pixel(6, 6), kYellow);
    EXPECT_EQ(picture.pixel(27, 5), kBlack);
}

TEST_F(HintTest, BlackPixelsAreSeeThroughAndTheBubbleIsNot)
{
    HintLook look = Look(FromUtf8("Поиск дубликатов: 42%"), {10, 10}, 8);
    look.bubbleColour = Qt::black;
    look.textColour = QColor();
    HintBubble hint(look);
    const QImage picture = PictureOf(hint);
    const QRegion visible = hint.Window()->mask();
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            EXPECT_EQ(visible.contains(QPoint(x, y)), picture.pixel(x, y) != kBlack) << x << "," << y;
        }
    }
    // Defaults replace black and no colour at all, so the label shows no see-through pixel.
    const QLabel* label = LabelOf(hint);
    const QImage shown = hint.Window()->grab().toImage();
    for (int y = label->y(); y < label->y() + label->height(); ++y) {
        for (int x = label->x(); x < label->x() + label->width(); ++x) {
            EXPECT_NE(shown.pixel(x, y), kBlack) << x << "," << y;
        }
    }
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(kYellow));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(1, 0, 0));
    EXPECT_EQ(label->font().pixelSize(), 11);
}

TEST_F(HintTest, TailAtTheTopRightLowersTheLabel)
{
    HintLook look = Look({}, {0, 0}, 8);
    look.bubbleColour = QColor(0, 0, 255);
    look.textColour = QColor(255, 255, 0);
    look.tailCorner = TailCorner::TopRight;
    HintBubble hint(look);
    const QLabel* label = LabelOf(hint);
    EXPECT_EQ(label->pos(), QPoint(5, 20));
    EXPECT_EQ(hint.Window()->size(), QSize(30, label->height() + 75));
    const QImage picture = PictureOf(hint);
    EXPECT_EQ(picture.pixel(20, 0), qRgb(1, 0, 0));
    EXPECT_EQ(picture.pixel(19, 14), qRgb(0, 0, 255));
    EXPECT_EQ(picture.pixel(6, 21), qRgb(0, 0, 255));
    EXPECT_EQ(picture.pixel(10, 5), kBlack);
}

TEST_F(HintTest, WiderTextWidensTheBubble)
{
    HintBubble hint(Look(FromUtf8("Найдено совпадений: 12345"), {0, 0}, 8));
    const QLabel* label = LabelOf(hint);
    EXPECT_GT(label->width(), 15);
    EXPECT_EQ(hint.Window()->width(), label->width() + 15);
}

TEST_F(HintTest, KeptOnTheScreenOnlyAtTheRightAndBottom)
{
    HintBubble farRight(Look({}, {Screen().width() - 10, 20}));
    EXPECT_EQ(farRight.Window()->pos(), QPoint(Screen().width() - 30, 20));
    HintBubble farDown(Look({}, {20, WorkAreaHeight() + 100}));
    EXPECT_EQ(farDown.Window()->y(), WorkAreaHeight() - farDown.Window()->height());
    HintBubble farLeftUp(Look({}, {-50, -40}));
    EXPECT_EQ(farLeftUp.Window()->pos(), QPoint(-50, -40));
}

TEST_F(HintTest, SetTextRedrawsOnlyForAnotherTextAtTheRequestedPosition)
{
    HintBubble hint(Look({}, {Screen().width() - 10, 20}, 8));
    const QPointer<QLabel> before = LabelOf(hint);
    hint.SetText({});
    EXPECT_FALSE(before.isNull());

    hint.SetText(FromUtf8("Идёт поиск, подождите"));
    const QLabel* after = LabelOf(hint);
    EXPECT_TRUE(before.isNull());
    EXPECT_EQ(after->text(), QStringLiteral("Идёт поиск, подождите"));
    EXPECT_EQ(hint.Window()->findChildren<QLabel*>().size(), 2);
    // The redrawn picture and text show on the window that is already up.
    for (const QLabel* part : hint.Window()->findChildren<QLabel*>())
        EXPECT_TRUE(part->isVisible()) << part->objectName().toStdString();
    // Placed again from the requested left edge, so the wider bubble still ends at the screen's edge.
    EXPECT_EQ(hint.Window()->x(), Screen().width() - hint.Window()->width());
    EXPECT_GT(hint.Window()->width(), 30);
}

} // namespace
} // namespace tabulari
