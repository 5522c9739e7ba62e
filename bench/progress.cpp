// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// tabulari-bench-progress: the long commands that read or copy whole files (import, the conversion of
// "Изменить", the files window's copy), each timed with its progress heard as the progress window hears
// it (a look at the clock at every report) beside the same command told nothing, alternately.
//
//   tabulari-bench-progress [rows] [runs] [data folder]     e.g. tabulari-bench-progress 1000000 3
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include "bench/reffiles.h"
#include "core/catalogue/catalogue.h"
#include "platform/fileoperations.h"
#include "platform/program.h"
#include "platform/qtext.h"
#include "platform/tableconversion.h"
#include "platform/tablestore.h"

namespace tabulari {
namespace {

using Clock = std::chrono::steady_clock;

// What the progress window does at each report before it repaints: it looks at the clock.
struct HeardProgress {
    std::int64_t reports = 0;
    Clock::time_point last;
    WorkProgress Progress()
    {
        return [this](std::int64_t, std::int64_t) {
            ++reports;
            last = Clock::now();
            return true;
        };
    }
};

double Seconds(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Spread {
    double median;
    double low;
    double high;
};

Spread SpreadOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front(), times.back()};
}

// Runs `work` `runs` times with its progress heard and as many times without, alternately; `prepare` runs
// untimed before each.
void Compare(const char* what, int runs, const std::function<void()>& prepare,
             const std::function<void(const WorkProgress&)>& work)
{
    std::vector<double> heard;
    std::vector<double> silent;
    std::int64_t reports = 0;
    for (int run = 0; run < runs; ++run) {
        HeardProgress progress;
        prepare();
        heard.push_back(Seconds([&] { work(progress.Progress()); }));
        reports = progress.reports;
        prepare();
        silent.push_back(Seconds([&] { work({}); }));
    }
    const Spread with = SpreadOf(heard);
    const Spread without = SpreadOf(silent);
    std::printf("  %-28s %7.3f s (%.3f-%.3f) with %6lld reports, %7.3f s (%.3f-%.3f) without: %.2fx\n", what,
                with.median, with.low, with.high, static_cast<long long>(reports), without.median,
                without.low, without.high, with.median / without.median);
}

void CopyOver(const Text& source, const Text& target)
{
    QFile::remove(ToQString(target));
    if (!QFile::copy(ToQString(source), ToQString(target)))
        std::abort();
}

} // namespace
} // namespace tabulari

int main(int argc, char* argv[])
{
    using namespace tabulari;
    const int rows = argc > 1 ? std::stoi(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::stoi(argv[2]) : 3;
    QTemporaryDir scratch;
    const Text folder = argc > 3 ? Text(argv[3]) : FromQString(scratch.path());
    if (!WriteReferenceFiles(folder, rows).empty())
        return 1;
    std::printf("%d rows, %d runs each (median, range)\n", rows, runs);

    for (const Text method : {"2", "3"}) {
        OpenDatabase database;
        database.method = MethodOf(method);
        const Text source = ReferenceFile(folder, rows, method);
        Table table;
        Compare(
            ("import, method " + method).c_str(), runs, [&] { table = Table{}; },
            [&](const WorkProgress& progress) { AppendTableFile(table, database, source, {}, progress); });
    }

    // The conversion writes over its main file: each run converts a fresh copy.
    const Text converted = folder + "/converted.txt";
    const TextList catalogue = {CatalogueLine({"converted", "", "2", "0"})};
    const WriteGuard guard(folder, catalogue, 0);
    for (const auto& [from, to] : {std::pair{"2", "3"}, std::pair{"3", "2"}}) {
        const Text source = ReferenceFile(folder, rows, from);
        Table table;
        OpenDatabase database;
        Compare((Text("convert, method ") + from + " to " + to).c_str(), runs,
                [&] {
                    CopyOver(source, converted);
                    table = Table{};
                    database = OpenDatabase{};
                    database.tablePath = converted;
                },
                [&](const WorkProgress& progress) {
                    database.method = MethodOf(from);
                    if (ConvertTable(table, {.database = database,
                                             .newMethod = MethodOf(to),
                                             .sheetName = "converted",
                                             .guard = guard,
                                             .progress = progress,
                                             .lossAccepted = true,
                                             .filesThereReplaced = true})
                            .ending != Conversion::Ending::Done)
                        std::abort();
                });
    }

    const Text copied = folder + "/copied.xml";
    const Text source = ReferenceFile(folder, rows, "3");
    Compare(
        "copy the workbook", runs, [&] { QFile::remove(ToQString(copied)); },
        [&](const WorkProgress& progress) {
            if (!CopyFileBlocks(source, copied, progress))
                std::abort();
        });
    QFile::remove(ToQString(converted));
    QFile::remove(ToQString(copied));
    return 0;
}
