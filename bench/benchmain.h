// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the benchmark programs over files on disk share as their main: the options, the data folder, Google
// Benchmark run with the timing reporter, and the ratios printed after its table.
#pragma once

#include <functional>
#include <vector>

#include "bench/ratios.h"
#include "core/text/text.h"

namespace tabulari {

struct BenchRun {
    BenchOptions options;
    // The data folder, made when missing, as an absolute path.
    Text data;
    std::vector<RatioCheck> checks;
};

// Takes the options, makes the data folder, lets `registerCases` register the cases and their checks
// (false: stop with status 1), runs them and prints the ratios; then `after`, whose result is the exit
// status. `printHelp` answers --help.
int RunBenchmarks(int argc, char** argv, void (*printHelp)(),
                  const std::function<bool(BenchRun&)>& registerCases,
                  const std::function<int(const BenchRun&)>& after = {});

} // namespace tabulari
