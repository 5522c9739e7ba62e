// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/widgets/bubblepicture.h"

#include <gtest/gtest.h>

#include <set>

namespace tabulari {
namespace {

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kOutline = qRgb(1, 0, 0);
constexpr QRgb kBlueRgb = qRgb(0, 0, 255);

// A bubble for a label 13 pixels high: b = 20, h = 13 + my.
QImage Bubble(TailCorner tailCorner, BubbleShape* shapeOut = nullptr)
{
    BubbleShape shape;
    shape.tailCorner = tailCorner;
    shape.my = tailCorner == TailCorner::TopRight || tailCorner == TailCorner::TopLeft ? 20 : 5;
    shape.b = 20;
    shape.h = 13 + shape.my;
    if (shapeOut != nullptr) {
        *shapeOut = shape;
    }
    return DrawBubble(shape, QSize(shape.b + 10, shape.h + 2 * shape.my + 15), QColor(kBlueRgb));
}

TEST(BubblePictureTest, BubbleWithoutTailIsOutlinedFilledAndClosed)
{
    const QImage image = Bubble(TailCorner::None);
    ASSERT_EQ(image.size(), QSize(30, 18 + 10 + 15));
    for (int x = 5; x <= 20; ++x) {
        EXPECT_EQ(image.pixel(x, 0), kOutline) << "top " << x;
    }
    for (int x = 4; x <= 19; ++x) {
        EXPECT_EQ(image.pixel(x, 23), kOutline) << "bottom " << x;
    }
    for (int y = 5; y <= 18; ++y) {
        EXPECT_EQ(image.pixel(25, y), kOutline) << "right " << y;
    }
    for (int y = 4; y <= 17; ++y) {
        EXPECT_EQ(image.pixel(0, y), kOutline) << "left " << y;
    }
    // Inside the straight sides everything is the bubble's colour.
    for (int y = 1; y <= 22; ++y) {
        for (int x = 5; x <= 20; ++x) {
            EXPECT_EQ(image.pixel(x, y), kBlueRgb) << x << "," << y;
        }
    }
    // Round corners leave their outer pixels see-through; the fill stays inside the outline.
    for (const QPoint corner : {QPoint(0, 0), QPoint(25, 0), QPoint(0, 23), QPoint(25, 23)}) {
        EXPECT_EQ(image.pixel(corner), kBlack) << corner.x() << "," << corner.y();
    }
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (x > 25 || y > 23) {
                EXPECT_EQ(image.pixel(x, y), kBlack) << x << "," << y;
            }
        }
    }
}

TEST(BubblePictureTest, TopRightTailReachesTheTopAndIsFilled)
{
    BubbleShape shape;
    const QImage image = Bubble(TailCorner::TopRight, &shape);
    ASSERT_EQ(image.size(), QSize(30, 33 + 40 + 15));
    EXPECT_EQ(image.pixel(20, 0), kOutline); // the tip
    // Row 10 crosses the tail: the slanted side at x 10, the upright side at x 20, filled between.
    for (int x = 0; x < 30; ++x) {
        const QRgb expected = x == 10 || x == 20 ? kOutline : (x > 10 && x < 20 ? kBlueRgb : kBlack);
        EXPECT_EQ(image.pixel(x, 10), expected) << x;
    }
    // The opening between the base points carries the bubble's colour; the base point keeps the outline's.
    EXPECT_EQ(image.pixel(5, 15), kOutline);
    for (int x = 6; x <= 20; ++x) {
        EXPECT_EQ(image.pixel(x, 15), kBlueRgb) << x;
    }
    EXPECT_EQ(image.pixel(21, 15), kOutline);
}

TEST(BubblePictureTest, EveryTailIsClosedAndFilled)
{
    struct Case {
        TailCorner tailCorner;
        QPoint tip;
        QPoint insideTail;
        QPoint outsideTail;
    };
    // my = 20 for tails at the top, 5 below; h = 13 + my.
    const Case cases[] = {
        {TailCorner::TopRight, {20, 0}, {19, 2}, {17, 2}},
        {TailCorner::BottomLeft, {5, 38}, {6, 36}, {8, 36}},
        {TailCorner::TopLeft, {5, 0}, {6, 2}, {8, 2}},
        {TailCorner::BottomRight, {20, 38}, {19, 36}, {17, 36}},
    };
    for (const Case& c : cases) {
        const QImage image = Bubble(c.tailCorner);
        EXPECT_EQ(image.pixel(c.tip), kOutline) << static_cast<int>(c.tailCorner);
        EXPECT_EQ(image.pixel(c.insideTail), kBlueRgb) << static_cast<int>(c.tailCorner);
        EXPECT_EQ(image.pixel(c.outsideTail), kBlack) << static_cast<int>(c.tailCorner);
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                colours.insert(image.pixel(x, y));
            }
        }
        EXPECT_EQ(colours, (std::set<QRgb>{kBlack, kOutline, kBlueRgb})) << static_cast<int>(c.tailCorner);
        // Right of the outline the picture stays black: the fill did not leak out.
        EXPECT_EQ(image.pixel(27, 12), kBlack) << static_cast<int>(c.tailCorner);
    }
}

} // namespace
} // namespace tabulari
