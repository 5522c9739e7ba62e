// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/catalogue/cataloguechecks.h"

#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "gui/dialogs/messages.h"
#include "gui/dialogs/problemtext.h"
#include "platform/cataloguelock.h"
#include "platform/fileoperations.h"
#include "platform/filereading.h"
#include "platform/officelock.h"

namespace tabulari {
namespace {

// The pattern needs one "%s" for each argument, in the same order; line breaks are passed as "\r"
// arguments.
void Tell(const char* utf8Pattern, const TextList& arguments)
{
    InfoBox("", FormatText(FromUtf8(utf8Pattern), arguments));
}

} // namespace

bool NameTaken(const Catalogue& catalogue, const Text& name, long except)
{
    // A change passes its own index as `except`, so that an entry keeping its name does not clash
    // with itself.
    if (FindEntryNamed(catalogue.catalogueLines, name, except) < 0)
        return false;
    Tell("База данных \"%s\" имеется в списке!%sВведите другое название.", {name, "\r"});
    return true;
}

bool NameUnfit(const Text& name)
{
    if (DatabaseNameFits(name))
        return false;
    Tell("Название \"%s\" не годится для имени файла!%sНазвание не может содержать точку, знаки "
         "\\ / : * ? \" < > | и управляющие символы.%sВведите другое название.",
         {name, "\r", "\r"});
    return true;
}

bool FileInTheWay(const Text& path)
{
    if (!FileFound(path))
        return false;
    Tell("Файл \"%s\" уже существует!%sЧтобы не стереть его, введите другое название.", {path, "\r"});
    return true;
}

bool WriteRefused(const WriteCheck& check, const Text& advice)
{
    if (!check.Refused())
        return false;
    InfoBox("", RefusalText(check) + "\r" + advice);
    return true;
}

bool WorkbookInUse(const Text& path, const Text& shownName)
{
    const std::optional<OfficeLockHolder> holder = ReadOfficeLock(path);
    if (!holder || holder->stale)
        return false;
    if (!holder->readable) {
        const Text question = FromUtf8(
            "Файл \"%s\", возможно, открыт в другой программе: рядом лежит файл блокировки \"%s\", который "
            "не удалось прочитать.%sЕсли изменять базу данных \"%s\" здесь и там одновременно, одни "
            "изменения "
            "сотрут другие.%sОткрыть ее все равно?");
        return MessageDialog("", FormatText(question, {path, OfficeLockPath(path), "\r", shownName, "\r"}),
                             FromUtf8("Да"), FromUtf8("Нет"), "",
                             MessageKind::Question) != MessageAnswer::First;
    }
    const Text who = holder->author.empty() ? holder->user : holder->author + " (" + holder->user + ")";
    const Text question = FromUtf8(
        "Файл \"%s\" открыт в другой программе: его открыл %s на компьютере \"%s\" (%s).%sЕсли "
        "изменять базу данных \"%s\" здесь и там одновременно, одни изменения сотрут другие.%sОткрыть "
        "ее все равно?");
    return MessageDialog(
               "", FormatText(question, {path, who, holder->host, holder->since, "\r", shownName, "\r"}),
               FromUtf8("Да"), FromUtf8("Нет"), "", MessageKind::Question) != MessageAnswer::First;
}

void DeleteMainFile(const Text& path)
{
    // A failed deletion is reported only if the file is still there; one that was already gone
    // needs no message.
    if (!DeleteFile(path) && FileFound(path))
        Tell("Не удалось удалить файл \"%s\"!", {path});
}

bool CatalogueInUse(const CatalogueLock& lock, const Text& cataloguePath)
{
    if (lock.NotAFile())
        Tell("На месте файла блокировки \"%s\" лежит не файл, а папка или канал, поэтому вторая копия "
             "программы над этим каталогом не будет остановлена.%sУдалите или переименуйте его, когда "
             "закроете "
             "программу.",
             {lock.Path(), "\r"});
    if (!lock.HeldElsewhere())
        return false;
    Tell("Каталог \"%s\" уже открыт другой копией программы!%sЭта копия будет закрыта.",
         {cataloguePath, "\r"});
    return true;
}

} // namespace tabulari
