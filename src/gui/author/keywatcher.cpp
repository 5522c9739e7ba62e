// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/author/keywatcher.h"

#include <algorithm>

#include <QDateTime>

#include "gui/author/authorwindow.h"
#include "gui/author/keystate.h"

namespace tabulari {
namespace {

constexpr std::int64_t kStepPause = 5000;

// Each step is one key; a letter also counts under the Russian layout, where the same key gives the
// Cyrillic letter, and a digit from the keypad gives the same key code as the main row's.
constexpr std::array<std::array<int, 2>, kKeySequenceLength> kSequence{{
    {Qt::Key_T, 0x0415}, // Е
    {Qt::Key_A, 0x0424}, // Ф
    {Qt::Key_B, 0x0418}, // И
    {Qt::Key_U, 0x0413}, // Г
    {Qt::Key_L, 0x0414}, // Д
    {Qt::Key_A, 0x0424}, // Ф
    {Qt::Key_R, 0x041A}, // К
    {Qt::Key_3, Qt::Key_3},
    {Qt::Key_1, Qt::Key_1},
    {Qt::Key_4, Qt::Key_4},
    {Qt::Key_1, Qt::Key_1},
    {Qt::Key_5, Qt::Key_5},
    {Qt::Key_9, Qt::Key_9},
    {Qt::Key_2, Qt::Key_2},
    {Qt::Key_6, Qt::Key_6},
}};

std::int64_t WallClock()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

KeyWatcher::KeyWatcher(const KeyState& keyState, Clock now)
    : keys_(keyState), clock_(now ? std::move(now) : WallClock), lastStep_(clock_())
{
    watchTimer_.setInterval(10);
    QObject::connect(&watchTimer_, &QTimer::timeout, [this] { WatchTick(); });
    watchTimer_.start();
}

int KeyWatcher::StepsTaken() const
{
    return static_cast<int>(std::count(stepFlags_.begin(), stepFlags_.end(), true));
}

bool KeyWatcher::StepKeyDown(int step) const
{
    return std::any_of(kSequence[step].begin(), kSequence[step].end(),
                       [this](int key) { return keys_.IsDown(key); });
}

void KeyWatcher::WatchTick()
{
    const std::int64_t now = clock_();
    if (keys_.IsDown(Qt::Key_Shift) && StepKeyDown(0)) {
        stepFlags_[0] = true;
        lastStep_ = now;
    }
    if (now >= lastStep_ + kStepPause) {
        stepFlags_.fill(false);
        return;
    }
    // Several steps may be taken in one tick when their keys are down together.
    for (int step = 1; step < kKeySequenceLength; ++step) {
        if (StepKeyDown(step) &&
            std::all_of(stepFlags_.begin(), stepFlags_.begin() + step, [](bool f) { return f; })) {
            stepFlags_[step] = true;
            lastStep_ = now;
        }
    }
    if (StepsTaken() == kKeySequenceLength) {
        OpenAuthorWindow();
    }
}

void KeyWatcher::OpenAuthorWindow()
{
    stepFlags_.fill(false);
    watchTimer_.stop();
    ShowAuthorWindow(keys_);
    watchTimer_.start();
}

} // namespace tabulari
