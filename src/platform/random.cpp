// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/random.h"

#include <chrono>
#include <random>
#include <thread>

namespace tabulari {

namespace {

std::minstd_rand& Generator()
{
    // One generator per thread, so that a test running threads shares no state; seeded on first use.
    thread_local std::minstd_rand generator(static_cast<std::minstd_rand::result_type>(
        std::chrono::system_clock::now().time_since_epoch().count()));
    return generator;
}

} // namespace

int RandomBelow(int bound)
{
    if (bound <= 0)
        return 0;
    return std::uniform_int_distribution<int>(0, bound - 1)(Generator());
}

void RetryPause()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(RandomBelow(10)));
}

} // namespace tabulari
