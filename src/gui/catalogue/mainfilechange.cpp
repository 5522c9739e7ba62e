// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/catalogue/mainfilechange.h"

#include <optional>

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
    // The arguments fill the "%s" marks in order: first those of the reason, then the line break
    // and the database name for the common ending. A reason with two marks therefore needs exactly
    // two arguments, or the ending gets the wrong values.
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
    case Conversion::Ending::SheetToChoose:
    case Conversion::Ending::LossToAccept:
    case Conversion::Ending::ColumnFilesThere:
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

// The conversion, with the user asked whatever it wants to know; nothing when the user said no.
std::optional<Conversion> ConvertAsking(Table& table, OpenDatabase& database, const MainFileChange& change,
                                        const WriteGuard& guard, const ChooseSheet& chooseSheet,
                                        const WorkProgress& progress)
{
    database.tablePath = change.oldPath;
    database.method = change.oldMethod;
    ConversionRequest request{.database = database,
                              .newMethod = change.newMethod,
                              .sheetName = change.sheetName,
                              .guard = guard,
                              .progress = progress};
    Conversion earlier;
    for (;;) {
        Conversion conversion = ConvertTable(table, request);
        switch (conversion.ending) {
        case Conversion::Ending::SheetToChoose: {
            const int chosen = chooseSheet ? chooseSheet(conversion.sheetNames) : 0;
            if (chosen < 0)
                return std::nullopt;
            // The chosen worksheet is read anew.
            request.sheet = chosen;
            request.earlier = nullptr;
            continue;
        }
        case Conversion::Ending::LossToAccept:
            if (!AcceptLoss(change.oldPath, conversion.reading))
                return std::nullopt;
            request.lossAccepted = true;
            break;
        case Conversion::Ending::ColumnFilesThere:
            // Replaced only when the user says so, as a new column's file is.
            if (MessageDialog("", ReplaceFilesQuestion(conversion.filesThere), FromUtf8("Да"),
                              FromUtf8("Нет"), "", MessageKind::Question) != MessageAnswer::First)
                return std::nullopt;
            request.filesThereReplaced = true;
            break;
        case Conversion::Ending::Done:
        case Conversion::Ending::Cancelled:
        case Conversion::Ending::Unreadable:
        case Conversion::Ending::Unwritten:
        case Conversion::Ending::Refused:
        case Conversion::Ending::TooLarge:
            return conversion;
        }
        earlier = std::move(conversion);
        request.earlier = &earlier;
    }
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
        std::optional<Conversion> converted =
            ConvertAsking(table, database, change, guard, chooseSheet, progress);
        if (!converted || !Converted(*converted, change))
            return false;
        conversion = std::move(*converted);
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
