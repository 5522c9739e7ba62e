// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/widgets/longwork.h"

#include <limits>

#include <QCoreApplication>
#include <QProgressDialog>
#include <QScreen>

namespace tabulari {
namespace {

// A command that ends sooner shows nothing: a window that flashes up and goes is worse than none.
constexpr auto kQuietTime = std::chrono::milliseconds(500);
constexpr int kBarSteps = 1000;
// Reports closer together than this leave the window as it is: repainting at each would slow the work.
constexpr auto kRepaintEvery = std::chrono::milliseconds(40);

} // namespace

LongWork::LongWork(QWidget& owner, const QString& what, bool stoppable, SteadyNow now)
    : owner_(owner), what_(what), stoppable_(stoppable),
      now_(now ? std::move(now) : SteadyNow(std::chrono::steady_clock::now)), start_(now_())
{
}

LongWork::~LongWork() = default;

WorkProgress LongWork::Progress()
{
    return [this](std::int64_t done, std::int64_t whole) { return Report(done, whole); };
}

void LongWork::Close()
{
    window_.reset();
    start_ = now_();
}

bool LongWork::Report(std::int64_t done, std::int64_t whole)
{
    const auto now = now_();
    if (window_ && now - shownAt_ < kRepaintEvery)
        return !stopped_;
    shownAt_ = now;
    if (!window_) {
        if (now - start_ < kQuietTime)
            return !stopped_;
        window_ = std::make_unique<QProgressDialog>(what_, QString(), 0, kBarSteps, &owner_);
        window_->setWindowTitle(owner_.windowTitle());
        // No window of the program takes input meanwhile: the work holds the table, the catalogue or both.
        window_->setWindowModality(Qt::ApplicationModal);
        // Shown now, by this program's clock, never by the toolkit's own.
        window_->setMinimumDuration(std::numeric_limits<int>::max());
        window_->setAutoReset(false);
        window_->setAutoClose(false);
        if (stoppable_)
            window_->setCancelButtonText(QString::fromUtf8("Прервать"));
        window_->adjustSize();
        // Over a window not shown yet (the editor while it reads its table) it stands in the screen's middle.
        if (!owner_.isVisible()) {
            const QRect area = owner_.screen()->availableGeometry();
            window_->move(area.center() - window_->rect().center());
        }
        window_->show();
    }
    const double part = whole > 0 ? static_cast<double>(done) / static_cast<double>(whole) : 0.0;
    window_->setValue(static_cast<int>(std::min(part, 1.0) * kBarSteps));
    // The modal window keeps input from the other windows while they repaint.
    QCoreApplication::processEvents();
    stopped_ = stopped_ || (stoppable_ && window_->wasCanceled());
    return !stopped_;
}

} // namespace tabulari
