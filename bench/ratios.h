// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The times of one benchmark run and the ratios between each measured case and its baseline, printed
// after Google Benchmark's own table.
#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace tabulari {

// Shows the runs as the console reporter does and keeps each case's median real time.
class TimingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    // Seconds per iteration of the case "name/argument" (the median of its repetitions).
    std::optional<double> Seconds(const std::string& name) const;

private:
    std::map<std::string, std::vector<double>> repetitions_;
    std::map<std::string, double> medians_;
};

struct RatioCheck {
    std::string label;
    std::string measured;
    std::string baseline;
    // A speed-up is baseline / measured, to reach at least `target`; otherwise the ratio is measured /
    // baseline, to stay at most `target`. A target of 0 is information only.
    bool speedup = false;
    double target = 0;
};

// One line per check whose cases both ran; returns how many targets were missed.
int PrintRatios(std::ostream& out, const TimingReporter& times, const std::vector<RatioCheck>& checks);

// The options the benchmark programs take besides Google Benchmark's, removed from argv.
struct BenchOptions {
    std::string data = "bench-data";
    std::vector<int> rows = {10000, 100000};
    // Where the quadratic baselines run, and where the targets apply.
    int quadraticRows = 10000;
    int targetRows = 100000;
};
// `options` holds the program's defaults. Exits with a message on a malformed option.
BenchOptions TakeBenchOptions(int& argc, char** argv, BenchOptions options = {});
void PrintBenchOptionsHelp();

} // namespace tabulari
