// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How far a long piece of work has got, told to whoever shows it: `done` of `whole` units (rows, bytes,
// comparisons). The answer is false when the user asked the work to stop; work that cannot stop halfway
// goes on regardless.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace tabulari {

using WorkProgress = std::function<bool(std::int64_t done, std::int64_t whole)>;

// The clock that progress reports go by; the steady clock unless a test gives its own.
using SteadyNow = std::function<std::chrono::steady_clock::time_point()>;

// Rows between two reports: often enough for a window to repaint, seldom enough to cost nothing.
inline constexpr int kRowsPerReport = 16384;

} // namespace tabulari
