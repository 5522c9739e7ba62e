// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The user pressing "Прервать" in a long command's progress window.
#pragma once

#include <chrono>
#include <memory>

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include "core/text/workprogress.h"

namespace tabulari::test {

// The progress window shown now, or null.
inline QProgressDialog* ShownProgressWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* progress = qobject_cast<QProgressDialog*>(window);
            progress != nullptr && progress->isVisible())
            return progress;
    }
    return nullptr;
}

// The "Прервать" button of the progress window shown now; null when none is shown or it has none.
inline QPushButton* ShownStopButton()
{
    QProgressDialog* progress = ShownProgressWindow();
    return progress != nullptr ? progress->findChild<QPushButton*>() : nullptr;
}

// A clock that moves on by `step` at each look and presses "Прервать" as soon as the progress window
// repaints after it shows.
inline SteadyNow StoppingClock(std::chrono::milliseconds step)
{
    auto now = std::make_shared<std::chrono::steady_clock::time_point>();
    return [now, step] {
        QTimer::singleShot(0, [] {
            if (QPushButton* stop = ShownStopButton())
                stop->click();
        });
        return *now += step;
    };
}

} // namespace tabulari::test
