// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Answering a modal window from a test: the call that opens it blocks in its own event loop, so the answer
// is queued beforehand and runs from that loop once the window is up.
#pragma once

#include <functional>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace tabulari::test {

// Runs `action` on the next visible modal window other than `except`. Fails the test when none opens
// within a minute (a loaded machine can be slow to show one). The action must close the window (or
// leave it to a later answer).
inline void WhenModal(std::function<void(QWidget*)> action, const QWidget* except = nullptr)
{
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, except, action = std::move(action)] {
        QWidget* window = QApplication::activeModalWidget();
        const bool ready = window != nullptr && window != except && window->isVisible();
        if (!ready && clock->elapsed() < 60000) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (!ready) {
            ADD_FAILURE() << "no modal window opened";
            return;
        }
        action(window);
    });
    timer->start(5);
}

// The modal window as the type the test expects; a failed cast fails the test and closes the window.
template <typename Window> Window* As(QWidget* window)
{
    auto* typed = qobject_cast<Window*>(window);
    if (typed == nullptr) {
        ADD_FAILURE() << "unexpected modal window " << window->metaObject()->className();
        window->close();
    }
    return typed;
}

} // namespace tabulari::test
