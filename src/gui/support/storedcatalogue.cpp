// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/support/storedcatalogue.h"

#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "gui/dialogs/messages.h"
#include "gui/dialogs/problemtext.h"
#include "platform/cataloguefile.h"
#include "platform/safewrite.h"

namespace tabulari {

// Returns normally after a failure too, so the caller learns of it only through the message box,
// and startup goes on with whatever the catalogue then holds.
void OpenCatalogue(Catalogue& catalogue, const Text& programFolder)
{
    switch (LoadCatalogue(catalogue, programFolder)) {
    case CatalogueLoad::Read:
        break;
    case CatalogueLoad::NotCreated: {
        // Why no file can be made there, when its place tells.
        const Outcome place = CanMakeFile(catalogue.cataloguePath);
        // The load result carries no cause, so the path is probed afterwards. When the probe
        // succeeds there is no problem to name, and Other is reported instead.
        ReportUnwritten(catalogue.cataloguePath, place ? FileProblem::Other : place.Problem());
        break;
    }
    case CatalogueLoad::Unreadable:
        InfoBox("", FormatText(
                        FromUtf8("Не удалось прочитать каталог \"%s\"!%sСписок баз данных пуст. При первом "
                                 "изменении списка этот файл будет сохранен как \"%s\"."),
                        {catalogue.cataloguePath, "\r", catalogue.setAsidePath}));
        break;
    }
}

bool WriteCatalogue(Catalogue& catalogue)
{
    const Outcome saved = SaveCatalogue(catalogue);
    if (!saved)
        ReportUnwritten(catalogue.cataloguePath, saved.Problem());
    return static_cast<bool>(saved);
}

} // namespace tabulari
