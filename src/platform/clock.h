// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The local clock, as the storage's time stamps and the windows' timing read it.
#pragma once

#include "core/text/datetime.h"

namespace tabulari {

LocalDateTime LocalNow();

} // namespace tabulari
