// Window tests: one application object per test program, and driving a modal window from inside its loop.
#pragma once

#include <functional>

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace tabulari::test {

inline void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "tabulari-test";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr) {
        new QApplication(argc, argv);
    }
}

// Base of window test fixtures: the application object exists before any member is built.
class GuiTest : public ::testing::Test
{
protected:
    GuiTest() { EnsureApplication(); }

    // Pending drivers of modal windows die with the test.
    QObject scope;
};

// Calls `drive` with the modal window the caller is about to open, once that window runs its loop.
// Gives up after about two seconds or when `scope` goes, so a window that never opens fails the test
// instead of hanging it or touching a later one.
inline void WhenModalShows(const QObject& scope, std::function<void(QWidget*)> drive, int triesLeft = 200)
{
    QTimer::singleShot(10, &scope, [&scope, drive, triesLeft] {
        if (QWidget* window = QApplication::activeModalWidget()) {
            drive(window);
        } else if (triesLeft > 0) {
            WhenModalShows(scope, drive, triesLeft - 1);
        }
    });
}

} // namespace tabulari::test
