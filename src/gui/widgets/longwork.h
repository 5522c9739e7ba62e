// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the user sees of a long command: once it has run half a second, a small window over the command's
// own shows what it does and how far it got, with "Прервать" when it can stop; at each report the windows
// repaint, and no other window of the program takes input until the work ends.
#pragma once

#include <memory>

#include <QString>

#include "core/text/workprogress.h"

class QProgressDialog;
class QWidget;

namespace tabulari {

class LongWork
{
public:
    LongWork(QWidget& owner, const QString& what, bool stoppable, SteadyNow now = {});
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // The reports to give the work; false once the user asked it to stop.
    WorkProgress Progress();
    bool Stopped() const { return stopped_; }
    // Takes the progress window off the screen, before what the work ends with is told; a later report
    // brings it back once the work has run another half second.
    void Close();
    // The progress window, once shown; null before.
    QProgressDialog* Window() const { return window_.get(); }

private:
    bool Report(std::int64_t done, std::int64_t whole);

    QWidget& owner_;
    QString what_;
    bool stoppable_;
    SteadyNow now_;
    std::chrono::steady_clock::time_point start_;
    // When the window was last brought up to date.
    std::chrono::steady_clock::time_point shownAt_;
    std::unique_ptr<QProgressDialog> window_;
    bool stopped_ = false;
};

} // namespace tabulari
