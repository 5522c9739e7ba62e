// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The catalogue as the windows keep it on disk: loaded at start and rewritten after every change, each
// failure told to the user.
#pragma once

#include "core/catalogue/catalogue.h"

namespace tabulari {

// Loads the catalogue at start (see LoadCatalogue) and says so when the file could not be made or read.
void OpenCatalogue(Catalogue& catalogue, const Text& programFolder);

// Rewrites the catalogue file; when that fails the user is told which file, memory keeps the change, and
// the answer is false.
bool WriteCatalogue(Catalogue& catalogue);

} // namespace tabulari
