// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/widgets/longwork.h"

#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace tabulari {
namespace {

// A clock that moves 0.2 s at each look.
struct StepClock {
    // Starts at the clock's zero; only the differences between looks matter.
    std::chrono::steady_clock::time_point now;
    SteadyNow Now()
    {
        // The function keeps a pointer to this clock, so the clock must outlive the LongWork that
        // uses it. It moves first and then answers, so the first look gives 0.2 s.
        return [this] { return now += std::chrono::milliseconds(200); };
    }
};

TEST(LongWork, ShowsItselfAfterHalfASecondWithABarAndStopsWhenTheUserSaysSo)
{
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Склад"));
    owner.show();
    StepClock clock;
    LongWork work(owner, QStringLiteral("Поиск строк..."), true, clock.Now());
    const WorkProgress progress = work.Progress();
    // 0.2 s and 0.4 s after the start: nothing shows.
    EXPECT_TRUE(progress(1, 10));
    EXPECT_EQ(work.Window(), nullptr);
    EXPECT_TRUE(progress(2, 10));
    EXPECT_EQ(work.Window(), nullptr);
    // The third report comes at 0.6 s, past the half second.
    EXPECT_TRUE(progress(5, 10));
    QProgressDialog* window = work.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isModal());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Склад"));
    EXPECT_EQ(window->labelText(), QStringLiteral("Поиск строк..."));
    // The bar counts in thousandths: 5 of 10 gives 500.
    EXPECT_EQ(window->findChild<QProgressBar*>()->value(), 500);

    auto* stop = window->findChild<QPushButton*>();
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->text(), QStringLiteral("Прервать"));
    stop->click();
    // False tells the work to stop.
    EXPECT_FALSE(progress(6, 10));
    EXPECT_TRUE(work.Stopped());
}

TEST(LongWork, ReportsCloserThanFortyMillisecondsLeaveTheWindowAsItIs)
{
    QWidget owner;
    owner.show();
    std::chrono::steady_clock::time_point now;
    // Captured by reference below, so the test can change the clock's pace midway; 600 ms brings
    // the window up at the first report.
    std::chrono::milliseconds step(600);
    LongWork work(owner, QStringLiteral("Сортировка строк..."), false, [&] { return now += step; });
    const WorkProgress progress = work.Progress();
    progress(1, 10);
    ASSERT_NE(work.Window(), nullptr);
    const auto* bar = work.Window()->findChild<QProgressBar*>();
    EXPECT_EQ(bar->value(), 100);
    step = std::chrono::milliseconds(15);
    progress(2, 10); // 15 ms after
    progress(3, 10); // 30 ms
    EXPECT_EQ(bar->value(), 100);
    // The gap counts from the last drawn report, not the last one made: 15 + 15 + 15 = 45 ms
    // passes 40, and the bar jumps from 100 to 400.
    progress(4, 10); // 45 ms
    EXPECT_EQ(bar->value(), 400);
}

TEST(LongWork, WorkThatCannotStopHasNoStopButton)
{
    QWidget owner;
    owner.show();
    StepClock clock;
    LongWork work(owner, QStringLiteral("Сортировка строк..."), false, clock.Now());
    const WorkProgress progress = work.Progress();
    // The window opens at the third report, 0.6 s, and the fourth, 0.2 s later, fills the bar.
    for (int done = 1; done <= 4; ++done)
        EXPECT_TRUE(progress(done, 4));
    ASSERT_NE(work.Window(), nullptr);
    EXPECT_EQ(work.Window()->findChild<QPushButton*>(), nullptr);
    EXPECT_EQ(work.Window()->findChild<QProgressBar*>()->value(), 1000);
    // Closing the window does not stop it either.
    work.Window()->cancel();
    // True even after the cancel, so the work runs on to its end.
    EXPECT_TRUE(progress(4, 4));
}

} // namespace
} // namespace tabulari
