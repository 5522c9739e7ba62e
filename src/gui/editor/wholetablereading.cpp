// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/editor/wholetablereading.h"

#include <utility>

#include "platform/tablestore.h"

namespace tabulari {

WholeTableReading::WholeTableReading(OpenDatabase database, ChooseSheet chooseSheet,
                                     std::function<void()> beforeReading, QObject* parent)
    : QObject(parent), chooseSheet_(std::move(chooseSheet))
{
    database.tableLines.clear();
    // thread_ is the last member declared, so the flags, the mutex and result_ exist before the
    // thread can touch them.
    thread_ = std::thread([this, database = std::move(database), beforeReading = std::move(beforeReading)] {
        Read(database, beforeReading);
    });
}

WholeTableReading::~WholeTableReading()
{
    {
        // stop_ is atomic, yet it is set under the mutex: otherwise AskSheet could test it, miss
        // the notification and then sleep for good while join waits.
        const std::lock_guard lock(sheetMutex_);
        stop_ = true;
    }
    sheetAnswered_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

WholeTableReading::Progress WholeTableReading::Now() const
{
    // Three separate loads, so the figures may come from two different reports; they serve to show
    // progress.
    return {loading_, done_, whole_};
}

WholeTable WholeTableReading::Take()
{
    // The join makes result_ ready to read here. Called before Finished it blocks this object's
    // thread, and a sheet question queued to that thread could then never be answered. The result
    // is moved out, so take it once.
    if (thread_.joinable())
        thread_.join();
    return std::move(result_);
}

void WholeTableReading::Read(const OpenDatabase& database, const std::function<void()>& beforeReading)
{
    if (beforeReading)
        beforeReading();
    PackedLines lines;
    result_.loaded =
        LoadTableLines(lines, database.tablePath, database.method,
                       [this](std::int64_t done, std::int64_t whole) { return Report(true, done, whole); });
    if (result_.loaded) {
        // Stays empty when no chooser was given, so ReadTable can tell that nobody is there to
        // ask.
        ChooseSheet askSheet;
        if (chooseSheet_)
            askSheet = [this](const TextList& names) { return AskSheet(names); };
        result_.reading =
            ReadTable(result_.table, database, lines, false, askSheet, &result_.stamps,
                      [this](std::int64_t done, std::int64_t whole) { return Report(false, done, whole); });
        // Moved only now, since ReadTable works from these lines.
        result_.lines = std::move(lines);
    }
    // Dropped, unheard, when this object goes first.
    QMetaObject::invokeMethod(
        this, [this] { emit Finished(); }, Qt::QueuedConnection);
}

bool WholeTableReading::Report(bool loading, std::int64_t done, std::int64_t whole)
{
    loading_ = loading;
    done_ = done;
    whole_ = whole;
    return !stop_;
}

int WholeTableReading::AskSheet(const TextList& names)
{
    QMetaObject::invokeMethod(
        this,
        [this, names] {
            emit SheetToChoose();
            // Asked with the mutex free; it is held just to store the answer.
            const int chosen = chooseSheet_(names);
            {
                const std::lock_guard lock(sheetMutex_);
                sheetAnswer_ = chosen;
            }
            sheetAnswered_.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(sheetMutex_);
    sheetAnswered_.wait(lock, [this] { return sheetAnswer_.has_value() || stop_; });
    // A stop without an answer gives 0, so the reading's thread can return and be joined.
    return sheetAnswer_.value_or(0);
}

} // namespace tabulari
