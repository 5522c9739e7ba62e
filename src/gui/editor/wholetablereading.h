// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading a table whole on another thread, while the window shows its first rows and stays alive.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <QObject>

#include "core/storage/opendatabase.h"
#include "core/storage/table.h"
#include "core/storage/tablereading.h"
#include "core/storage/xmlsheet.h"
#include "platform/filestamp.h"
#include "platform/outcome.h"

namespace tabulari {

// What the reading brings back: the main file's lines and the table read from them, with what the
// reading met, and the column files stamped as they were read.
struct WholeTable {
    Outcome loaded = Outcome::Done();
    PackedLines lines;
    Table table;
    TableReading reading;
    FileStamps stamps;
};

class WholeTableReading : public QObject
{
    Q_OBJECT

public:
    // How far it got: the main file's bytes loaded, then the table read from them.
    struct Progress {
        bool loading = true;
        std::int64_t done = 0;
        std::int64_t whole = 0;
    };

    // Starts reading `database`'s files (its lines are not used). `chooseSheet` is asked on this object's
    // thread while the reading waits; `beforeReading` runs on the reading's thread first.
    WholeTableReading(OpenDatabase database, ChooseSheet chooseSheet, std::function<void()> beforeReading,
                      QObject* parent);
    // Stops the reading and waits for its thread: nothing of it is kept.
    ~WholeTableReading() override;
    WholeTableReading(const WholeTableReading&) = delete;
    WholeTableReading& operator=(const WholeTableReading&) = delete;

    Progress Now() const;
    // The whole table once `Finished` came; the reading's thread has ended then.
    WholeTable Take();

signals:
    void Finished();
    // A worksheet is about to be chosen: what the window shows is not necessarily of that sheet.
    void SheetToChoose();

private:
    void Read(const OpenDatabase& database, const std::function<void()>& beforeReading);
    bool Report(bool loading, std::int64_t done, std::int64_t whole);
    // Asked on the reading's thread: waits for the answer of this object's thread, or for the stop.
    int AskSheet(const TextList& names);

    ChooseSheet chooseSheet_;
    std::atomic<bool> stop_ = false;
    std::atomic<bool> loading_ = true;
    std::atomic<std::int64_t> done_ = 0;
    std::atomic<std::int64_t> whole_ = 0;
    std::mutex sheetMutex_;
    std::condition_variable sheetAnswered_;
    std::optional<int> sheetAnswer_;
    WholeTable result_;
    std::thread thread_;
};

} // namespace tabulari
