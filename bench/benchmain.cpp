// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/benchmain.h"

#include <iostream>

#include <QDir>

#include "platform/qtext.h"

namespace tabulari {

int RunBenchmarks(int argc, char** argv, void (*printHelp)(),
                  const std::function<bool(BenchRun&)>& registerCases,
                  const std::function<int(const BenchRun&)>& after)
{
    BenchRun run;
    run.options = TakeBenchOptions(argc, argv);
    // TakeBenchOptions comes first because the check below ends the program with status 2 on an
    // argument that neither it nor Google Benchmark has taken.
    benchmark::Initialize(&argc, argv, printHelp);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    QDir().mkpath(QString::fromLocal8Bit(run.options.data));
    // An absolute path stays valid if a case changes the working directory.
    run.data = FromQString(QDir(QString::fromLocal8Bit(run.options.data)).absolutePath());
    if (!registerCases(run))
        return 1;
    TimingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios(std::cout, reporter, run.checks);
    // Flushed so that the ratios come out ahead of what `after` prints, through whichever stream.
    std::cout.flush();
    const int status = after ? after(run) : 0;
    benchmark::Shutdown();
    return status;
}

} // namespace tabulari
