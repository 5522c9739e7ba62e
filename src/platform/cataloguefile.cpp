// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/cataloguefile.h"

#include <QDateTime>

#include "platform/fileoperations.h"
#include "platform/filereading.h"
#include "platform/qtext.h"
#include "platform/safewrite.h"

namespace tabulari {
namespace {

// Tabulari.unreadable-20240131-235959.txt beside the catalogue; a number is added while the name is taken.
Text SetAsideName(const Text& programFolder)
{
    // Local time to the second, so two names made within one second share a stamp.
    const Text stamp = FromQString(QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss"));
    const Text stem = programFolder + "/Tabulari.unreadable-" + stamp;
    Text path = stem + ".txt";
    // Counting starts at 2: with stamp 20240131-235959 taken, the next names tried end in
    // -235959-2.txt, then -235959-3.txt.
    for (int n = 2; FileFound(path); ++n)
        path = stem + "-" + std::to_string(n) + ".txt";
    return path;
}

} // namespace

Text CataloguePathIn(const Text& programFolder)
{
    return programFolder + "/Tabulari.txt";
}

CatalogueLoad LoadCatalogue(Catalogue& catalogue, const Text& programFolder)
{
    catalogue.cataloguePath = CataloguePathIn(programFolder);
    catalogue.catalogueLines.clear();
    catalogue.setAsidePath.clear();
    if (!FileFound(catalogue.cataloguePath)) {
        // Made for its owner only, before any password goes in; a rewrite keeps the mode.
        if (!CreateOwnerOnly(catalogue.cataloguePath) ||
            !SaveLines(catalogue.catalogueLines, catalogue.cataloguePath))
            return CatalogueLoad::NotCreated;
    }
    if (LoadLines(catalogue.catalogueLines, catalogue.cataloguePath))
        return CatalogueLoad::Read;
    catalogue.catalogueLines.clear();
    if (!FileFound(catalogue.cataloguePath))
        return CatalogueLoad::NotCreated;
    catalogue.setAsidePath = SetAsideName(programFolder);
    return CatalogueLoad::Unreadable;
}

Outcome ReadCatalogue(Catalogue& catalogue, const Text& programFolder)
{
    catalogue.cataloguePath = CataloguePathIn(programFolder);
    catalogue.catalogueLines.clear();
    // Only a missing file is an empty catalogue: a folder or a pipe in its place is told.
    Outcome read = LoadLines(catalogue.catalogueLines, catalogue.cataloguePath);
    if (!read && read.Problem() == FileProblem::Missing)
        return Outcome::Done();
    return read;
}

Outcome SaveCatalogue(Catalogue& catalogue)
{
    if (!catalogue.setAsidePath.empty() && FileFound(catalogue.cataloguePath)) {
        if (FileFound(catalogue.setAsidePath))
            return Outcome::Failed("cannot be set aside: " + catalogue.setAsidePath + " is there already");
        if (!RenameFile(catalogue.cataloguePath, catalogue.setAsidePath))
            return Outcome::Failed("cannot be set aside as " + catalogue.setAsidePath);
    }
    catalogue.setAsidePath.clear();
    // A new catalogue holds every password: it is made for its owner only before they are written.
    if (!FileFound(catalogue.cataloguePath))
        static_cast<void>(CreateOwnerOnly(catalogue.cataloguePath));
    return SaveLines(catalogue.catalogueLines, catalogue.cataloguePath);
}

} // namespace tabulari
