// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/widgets/bubblepicture.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <vector>

namespace tabulari {
namespace {

// Right and bottom are outside the box, as in GDI.
struct Box {
    int left;
    int top;
    int right;
    int bottom;
};

void Plot(QImage& image, int x, int y, QRgb colour)
{
    if (image.valid(x, y)) {
        image.setPixel(x, y, colour);
    }
}

// Covers `from` and stops one pixel short of `to`.
void Line(QImage& image, QPoint from, QPoint to, QRgb colour)
{
    const int dx = std::abs(to.x() - from.x());
    const int dy = -std::abs(to.y() - from.y());
    const int sx = from.x() < to.x() ? 1 : -1;
    const int sy = from.y() < to.y() ? 1 : -1;
    int error = dx + dy;
    int x = from.x();
    int y = from.y();
    while (x != to.x() || y != to.y()) {
        Plot(image, x, y, colour);
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

// Angle of a direction on the screen (y downwards), counter-clockwise from the right, in [0, 2π).
double AngleOf(double dx, double dy)
{
    const double angle = std::atan2(-dy, dx);
    return angle < 0 ? angle + 2 * std::numbers::pi : angle;
}

double Normalised(double angle)
{
    const double full = 2 * std::numbers::pi;
    return std::fmod(std::fmod(angle, full) + full, full);
}

// The pixels of the ellipse inscribed in `box` that border its outside, from the direction of `start`
// counter-clockwise to the direction of `end` (the whole ellipse when they coincide).
void Arc(QImage& image, Box box, QPoint start, QPoint end, QRgb colour)
{
    const double cx = (box.left + box.right) / 2.0;
    const double cy = (box.top + box.bottom) / 2.0;
    const double rx = (box.right - box.left) / 2.0;
    const double ry = (box.bottom - box.top) / 2.0;
    const auto inside = [&](int x, int y) {
        const double u = (x + 0.5 - cx) / rx;
        const double v = (y + 0.5 - cy) / ry;
        return u * u + v * v <= 1.0;
    };
    const double from = AngleOf(start.x() - cx, start.y() - cy);
    const double sweep = Normalised(AngleOf(end.x() - cx, end.y() - cy) - from);
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            const bool edge =
                !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            if (!inside(x, y) || !edge) {
                continue;
            }
            const double offset = Normalised(AngleOf(x + 0.5 - cx, y + 0.5 - cy) - from);
            if (sweep == 0 || offset <= sweep) {
                Plot(image, x, y, colour);
            }
        }
    }
}

// Fills every pixel reachable from `seed` through side neighbours without crossing `border`.
void FloodFill(QImage& image, QPoint seed, QRgb border, QRgb fill)
{
    std::vector<bool> seen(static_cast<std::size_t>(image.width()) * image.height(), false);
    std::vector<QPoint> pending{seed};
    while (!pending.empty()) {
        const QPoint p = pending.back();
        pending.pop_back();
        if (!image.valid(p)) {
            continue;
        }
        const std::size_t at = static_cast<std::size_t>(p.y()) * image.width() + p.x();
        if (seen[at] || image.pixel(p) == border) {
            continue;
        }
        seen[at] = true;
        image.setPixel(p, fill);
        pending.insert(pending.end(),
                       {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)});
    }
}

void DrawOutline(QImage& image, int b, int h, int my, QRgb pen)
{
    Line(image, {5, my - 5}, {b + 1, my - 5}, pen);
    Arc(image, {b - 4, my - 5, b + 6, my + 5}, {b + 5, my}, {b, my - 5}, pen);
    Line(image, {b + 5, my}, {b + 5, h + 1}, pen);
    Arc(image, {b - 4, h - 4, b + 6, h + 6}, {b, h + 5}, {b + 5, h}, pen);
    Line(image, {4, h + 5}, {b, h + 5}, pen);
    Arc(image, {0, h - 4, 10, h + 6}, {0, h}, {5, h + 5}, pen);
    Line(image, {0, my - 1}, {0, h}, pen);
    Arc(image, {0, my - 5, 10, my + 5}, {5, my - 5}, {0, my}, pen);
}

struct Tail {
    QPoint base;
    QPoint tip;
    QPoint secondBase;
};

std::optional<Tail> TailOf(const BubbleShape& shape)
{
    const int b = shape.b;
    const int h = shape.h;
    const int my = shape.my;
    switch (shape.tailCorner) {
    case TailCorner::TopRight:
        return Tail{{b - 15, my - 5}, {b, my - 20}, {b, my - 5}};
    case TailCorner::BottomLeft:
        return Tail{{20, h + 5}, {5, h + 20}, {5, h + 5}};
    case TailCorner::TopLeft:
        return Tail{{20, my - 5}, {5, my - 20}, {5, my - 5}};
    case TailCorner::BottomRight:
        return Tail{{b - 15, h + 5}, {b, h + 20}, {b, h + 5}};
    case TailCorner::None:
        break;
    }
    return std::nullopt;
}

// The tail's two sides in the outline colour; the line between its base points in the bubble's colour
// opens the outline into the tail.
void DrawTail(QImage& image, const Tail& tail, QRgb pen, QRgb bubble)
{
    Line(image, tail.base, tail.tip, pen);
    Line(image, tail.tip, tail.secondBase, pen);
    Line(image, tail.secondBase, tail.base, bubble);
}

} // namespace

QImage DrawBubble(const BubbleShape& shape, QSize size, QColor bubbleColour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 0));
    const QRgb pen = kOutlineColour;
    const QRgb bubble = bubbleColour.rgb();
    DrawOutline(image, shape.b, shape.h, shape.my, pen);
    if (const std::optional<Tail> tail = TailOf(shape)) {
        DrawTail(image, *tail, pen, bubble);
    }
    FloodFill(image, {6, shape.my + 1}, pen, bubble);
    return image;
}

} // namespace tabulari
