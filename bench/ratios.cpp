// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/ratios.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <sstream>

namespace tabulari {

namespace {

// Turns the runs Google Benchmark reports into per-case times and prints how pairs of cases
// compare, marking each target met or missed. TimingReporter::ReportRuns stores every usable time
// under the key CaseName builds; Seconds reads those maps, and PrintRatios asks it for both names
// of a check, so a RatioCheck has to spell them exactly like the keys. The maps fill only while
// benchmarks are reported, so PrintRatios has to come after the run. Separately, TakeBenchOptions
// removes this program's own options from argv, and a malformed row count there ends the process
// with status 2.
std::string CaseName(const benchmark::BenchmarkReporter::Run& run)
{
    const std::string& args = run.run_name.args;
    // Function "Sort" with args "1000" gives "Sort/1000". The other parts of the run name are
    // dropped, so runs that differ only in those share a key.
    return args.empty() ? run.run_name.function_name : run.run_name.function_name + "/" + args;
}

// Works on its own copy because it sorts. The list must not be empty; Seconds checks that first.
// {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// 0.0000005 s reads "0.500 us", 0.00005 s "50.0 us", 0.005 s "5.000 ms" and 0.25 s "250.0 ms".
std::string Duration(double seconds)
{
    std::ostringstream text;
    // Undoing a column deletion takes less than a microsecond, which in milliseconds reads 0.000.
    if (seconds < 1e-4) {
        text << std::fixed << std::setprecision(seconds < 1e-5 ? 3 : 1) << seconds * 1e6 << " us";
        return text.str();
    }
    text << std::fixed << std::setprecision(seconds < 0.01 ? 3 : 1) << seconds * 1000 << " ms";
    return text.str();
}

std::vector<int> RowList(const char* text)
{
    std::vector<int> rows;
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        char* end = nullptr;
        const long value = std::strtol(item.c_str(), &end, 10);
        // strtol stops at the first character it can't use, so "10k" leaves `end` on the k. A
        // number too large for long saturates and fails the upper bound, which also keeps the cast
        // to int lossless.
        if (item.empty() || *end != '\0' || value <= 0 || value > 100000000) {
            std::fprintf(stderr, "not a row count: \"%s\"\n", item.c_str());
            std::exit(2);
        }
        rows.push_back(static_cast<int>(value));
    }
    return rows;
}

int RowCount(const char* text)
{
    const std::vector<int> rows = RowList(text);
    // Rejects "1000,2000" and also an empty text, for which RowList returns an empty list without
    // complaint.
    if (rows.size() != 1) {
        std::fprintf(stderr, "one row count expected: \"%s\"\n", text);
        std::exit(2);
    }
    return rows[0];
}

} // namespace

void TimingReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // Failed runs carry no usable time, and zero iterations would divide by zero below.
        if (run.error_occurred || run.iterations == 0)
            continue;
        const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
        // Single repetitions and the library's own median are kept apart; other aggregates, such
        // as the mean, are ignored.
        if (run.run_type == Run::RT_Iteration)
            repetitions_[CaseName(run)].push_back(seconds);
        else if (run.aggregate_name == "median")
            medians_[CaseName(run)] = seconds;
    }
}

std::optional<double> TimingReporter::Seconds(const std::string& name) const
{
    // The library's median wins; without one it is worked out from the repetitions. A case that
    // never ran yields nullopt.
    if (const auto median = medians_.find(name); median != medians_.end())
        return median->second;
    if (const auto runs = repetitions_.find(name); runs != repetitions_.end() && !runs->second.empty())
        return Median(runs->second);
    return std::nullopt;
}

int PrintRatios(std::ostream& out, const TimingReporter& times, const std::vector<RatioCheck>& checks)
{
    int missed = 0;
    out << "\nRatios to the baselines (medians of this run, real time):\n";
    for (const RatioCheck& check : checks) {
        const std::optional<double> measured = times.Seconds(check.measured);
        const std::optional<double> baseline = times.Seconds(check.baseline);
        // A skipped check prints nothing and does not count as missed.
        if (!measured || !baseline || *measured <= 0 || *baseline <= 0)
            continue;
        // With a baseline of 0.2 s and 0.01 s measured, a speed-up check gives 20, the other kind
        // 0.05.
        const double ratio = check.speedup ? *baseline / *measured : *measured / *baseline;
        out << "  " << std::left << std::setw(34) << check.label << std::right << std::setw(12)
            << Duration(*measured) << " vs " << std::setw(12) << Duration(*baseline) << "  " << std::fixed
            << std::setprecision(check.speedup ? 0 : 2) << ratio
            << (check.speedup ? "x faster than baseline" : "x baseline");
        if (check.target > 0) {
            // The unrounded ratio is judged: a speed-up of 9.6 prints as 10x yet misses a target
            // of 10.
            const bool met = check.speedup ? ratio >= check.target : ratio <= check.target;
            // Whole targets print without decimals, 2.5 as it is.
            out << std::setprecision(check.target == static_cast<int>(check.target) ? 0 : 1) << "  (target "
                << (check.speedup ? ">= " : "<= ") << check.target << "x: " << (met ? "met" : "MISSED")
                << ")";
            missed += met ? 0 : 1;
        }
        out << "\n";
    }
    return missed;
}

BenchOptions TakeBenchOptions(int& argc, char** argv, BenchOptions options)
{
    // Compacts argv in place from index 1, keeping the program name. `kept` never passes `i`, so
    // no unread argument is overwritten.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strncmp(arg, "--data=", 7) == 0)
            options.data = arg + 7;
        else if (std::strncmp(arg, "--rows=", 7) == 0)
            options.rows = RowList(arg + 7);
        else if (std::strncmp(arg, "--quadratic-rows=", 17) == 0)
            options.quadraticRows = RowCount(arg + 17);
        else if (std::strncmp(arg, "--target-rows=", 14) == 0)
            options.targetRows = RowCount(arg + 14);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return options;
}

void PrintBenchOptionsHelp()
{
    // The defaults quoted here repeat the initial values in BenchOptions by hand; change both
    // together.
    std::printf("Tabulari options:\n"
                "  --data=DIR             reference tables (written there when missing; default bench-data)\n"
                "  --rows=N,N,...         table sizes (default 10000,100000)\n"
                "  --quadratic-rows=N     size for the quadratic baselines (default 10000)\n"
                "  --target-rows=N        size the read and write targets apply to (default 100000)\n\n");
}

} // namespace tabulari
