// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Tabulari.txt on disk: finding or creating it at start, and rewriting it whole after every change.
#pragma once

#include "core/catalogue/catalogue.h"
#include "platform/outcome.h"

namespace tabulari {

enum class CatalogueLoad {
    Read,       // the file was there, or was created empty, and has been read
    NotCreated, // the file was missing and could not be created: the catalogue starts empty
    Unreadable, // the file is there but could not be read: the catalogue starts empty
};

// `programFolder`/Tabulari.txt.
Text CataloguePathIn(const Text& programFolder);

// Sets the path to `programFolder`/Tabulari.txt, creates the file empty when it is missing and reads it.
// An unreadable file gets a setAsidePath, so that the first write keeps it instead of replacing it.
CatalogueLoad LoadCatalogue(Catalogue& catalogue, const Text& programFolder);

// Reads the catalogue without creating or changing anything; a missing file is an empty catalogue.
// Not done when the file is there but cannot be read.
Outcome ReadCatalogue(Catalogue& catalogue, const Text& programFolder);

// Rewrites the whole file from the lines, first moving an unreadable file to its setAsidePath.
// Not done when anything failed; the old file is then untouched or, when only the write failed, set aside.
Outcome SaveCatalogue(Catalogue& catalogue);

} // namespace tabulari
