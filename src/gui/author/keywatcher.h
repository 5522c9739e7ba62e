// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The key watcher: every 10 ms it follows the hidden key sequence (Shift+T, then A B U L A R, then
// 3 1 4 1 5 9 2 6) and opens the author window when the sequence is complete.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include <QTimer>

namespace tabulari {

class KeyState;

constexpr int kKeySequenceLength = 15;

class KeyWatcher
{
public:
    // Milliseconds on a clock that only moves forward; tests give their own.
    using Clock = std::function<std::int64_t()>;

    // Starts the 10 ms timer at once.
    explicit KeyWatcher(const KeyState& keys, Clock clock = {});
    virtual ~KeyWatcher() = default;
    KeyWatcher(const KeyWatcher&) = delete;
    KeyWatcher& operator=(const KeyWatcher&) = delete;

    // One tick of the watch timer.
    void WatchTick();

    bool Watching() const { return watchTimer_.isActive(); }
    // How many steps of the sequence have been taken.
    int StepsTaken() const;

private:
    bool StepKeyDown(int step) const;
    void OpenAuthorWindow();

    const KeyState& keys_;
    Clock clock_;
    QTimer watchTimer_;
    std::array<bool, kKeySequenceLength> stepFlags_{};
    std::int64_t lastStep_;
};

} // namespace tabulari
