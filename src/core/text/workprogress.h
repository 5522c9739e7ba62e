// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How far a long piece of work has got, told to whoever shows it: `done` of `whole` units (rows, bytes,
// comparisons). The answer is false when the user asked the work to stop; work that cannot stop halfway
// goes on regardless.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>

namespace tabulari {

using WorkProgress = std::function<bool(std::int64_t done, std::int64_t whole)>;

// The clock that progress reports go by; the steady clock unless a test gives its own.
using SteadyNow = std::function<std::chrono::steady_clock::time_point()>;

// The reports of stage `part` of `parts` equal stages of one piece of work, given to `whole` as parts of the
// whole work, so that a bar over it only grows; the answer is whole's. Nothing when `whole` is nothing.
inline WorkProgress ProgressPart(const WorkProgress& whole, int part, int parts)
{
    if (!whole)
        return {};
    return [whole, part, parts](std::int64_t done, std::int64_t of) {
        constexpr std::int64_t kSteps = 1 << 20;
        const double fraction =
            of > 0 ? std::clamp(static_cast<double>(done) / static_cast<double>(of), 0.0, 1.0) : 0.0;
        return whole(part * kSteps + static_cast<std::int64_t>(fraction * kSteps), parts * kSteps);
    };
}

// Rows between two reports: often enough for a window to repaint, seldom enough to cost nothing.
inline constexpr int kRowsPerReport = 16384;

} // namespace tabulari
