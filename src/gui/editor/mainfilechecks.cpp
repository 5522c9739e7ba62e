// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/editor/mainfilechecks.h"

#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "gui/dialogs/messages.h"
#include "gui/dialogs/problemtext.h"
#include "platform/filereading.h"

namespace tabulari {

void ReportMainFileMissing(const Text& path, const Text& shownName)
{
    if (FileFound(path))
        return;
    InfoBox("", FormatText(FromUtf8("Файл \"%s\" не найден!%sБаза данных \"%s\" будет открыта пустой. При "
                                    "первом изменении этот файл будет создан заново."),
                           {path, "\r", shownName}));
}

bool MainFileUnreadable(const Text& path, const Outcome& read, const Text& shownName)
{
    if (read || read.Problem() == FileProblem::Missing)
        return false;
    InfoBox("", FormatText(FromUtf8("Не удалось прочитать файл \"%s\": %s.%sБаза данных \"%s\" не открыта."),
                           {path, ProblemText(read.Problem()), "\r", shownName}));
    return true;
}

} // namespace tabulari
