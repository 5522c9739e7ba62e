// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/catalogue/mainfilechange.h"

#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "gui/dialogs/linkedfile.h"
#include "gui/dialogs/messages.h"
#include "gui/dialogs/problemtext.h"
#include "gui/dialogs/readingloss.h"
#include "platform/fileoperations.h"
#include "platform/filereading.h"
#include "platform/tableconversion.h"

namespace tabulari {
namespace {

// Every refusal ends by saying that the database stayed as it was.
void Refuse(const char* utf8Reason, const TextList& arguments, const Text& databaseName)
{
    TextList all = arguments;
    all.insert(all.end(), {"\r", databaseName});
    InfoBox("", FormatText(FromUtf8(utf8Reason) + FromUtf8("%sБаза данных \"%s\" не изменена."), all));
}

bool Converted(const Conversion& conversion, const MainFileChange& change)
{
    switch (conversion.ending) {
    case Conversion::Ending::Done:
        return true;
    case Conversion::Ending::Cancelled:
        return false;
    case Conversion::Ending::Unreadable:
        Refuse("Не удалось прочитать файл \"%s\": %s.", {conversion.file, ProblemText(conversion.problem)},
               change.databaseName);
        return false;
    case Conversion::Ending::Refused:
        InfoBox("", RefusalText(conversion.refusal) + "\r" +
                        FormatText(FromUtf8("База данных \"%s\" не изменена."), {change.databaseName}));
        return false;
    case Conversion::Ending::TooLarge:
        InfoBox("",
                SheetTooLargeText(conversion.file, conversion.reading) +
                    FormatText(FromUtf8("%sБаза данных \"%s\" не изменена."), {"\r", change.databaseName}));
        return false;
    case Conversion::Ending::Unwritten:
        break;
    }
    Refuse("Не удалось записать файл \"%s\": %s.", {conversion.file, ProblemText(conversion.problem)},
           change.databaseName);
    return false;
}

} // namespace

bool ChangeMainFile(Table& table, OpenDatabase& database, const MainFileChange& change,
                    const WriteGuard& guard, const ChooseSheet& chooseSheet, const WorkProgress& progress)
{
    const bool renaming = change.newPath != change.oldPath;
    if (const WriteCheck check = renaming ? guard.CheckTarget(change.newPath) : WriteCheck();
        check.Refused()) {
        InfoBox("", RefusalText(check) + "\r" +
                        FormatText(FromUtf8("База данных \"%s\" не изменена."), {change.databaseName}));
        return false;
    }
    if (renaming && NameHeldByAnother(change.oldPath, change.newPath)) {
        Refuse("Файл \"%s\" уже существует!", {change.newPath}, change.databaseName);
        return false;
    }
    const bool converting = change.newMethod != change.oldMethod;
    if (converting && !guard.CheckMainFile(change.oldPath).Refused() &&
        !SplitLinkAccepted("", change.oldPath))
        return false;
    Conversion conversion;
    if (converting) {
        database.tablePath = change.oldPath;
        // Column files that are there already are replaced only when the user says so, as a new column's is.
        const ReplaceConsent mayReplace = [](const TextList& paths) {
            return MessageDialog("", ReplaceFilesQuestion(paths), FromUtf8("Да"), FromUtf8("Нет"), "",
                                 MessageKind::Question) == MessageAnswer::First;
        };
        conversion = ConvertTable(
            table, database, change.oldMethod, change.newMethod, change.sheetName, guard, chooseSheet,
            [&](const TableReading& reading) { return AcceptLoss(change.oldPath, reading); }, progress,
            mayReplace);
        if (!Converted(conversion, change))
            return false;
    }
    if (renaming && FileFound(change.oldPath) && !RenameFile(change.oldPath, change.newPath)) {
        const Outcome undone = converting ? UndoConversion(conversion, database) : Outcome::Done();
        if (!undone) {
            // The database is left converted under its old name: say so rather than that nothing changed.
            InfoBox("",
                    FormatText(FromUtf8("Не удалось переименовать файл \"%s\" в \"%s\"!%sНе удалось вернуть "
                                        "прежний вид файла \"%s\": %s."),
                               {change.oldPath, change.newPath, "\r", database.tablePath,
                                ProblemText(undone.Problem())}));
            return false;
        }
        Refuse("Не удалось переименовать файл \"%s\" в \"%s\"!", {change.oldPath, change.newPath},
               change.databaseName);
        return false;
    }
    return true;
}

} // namespace tabulari
