// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/clock.h"

#include <QDateTime>

namespace tabulari {

LocalDateTime LocalNow()
{
    // One reading serves both date and time; two readings around midnight could pair the old day
    // with the new day's time.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), time.msec()};
}

} // namespace tabulari
