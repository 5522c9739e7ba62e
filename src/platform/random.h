// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The pseudo-random generator (seeded once from the clock) and the random pause of the file retries.
#pragma once

namespace tabulari {

// A number from 0 to bound - 1; 0 when bound is not positive.
int RandomBelow(int bound);
// Sleeps 0 to 9 milliseconds at random: the pause after a failed attempt to open a file.
void RetryPause();

} // namespace tabulari
