// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/catalogue/startchecks.h"

#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "gui/dialogs/messages.h"
#include "gui/dialogs/problemtext.h"
#include "platform/replacements.h"

namespace tabulari {
namespace {

// A folder holds three records at most; each set aside lets the next be looked at.
constexpr int kRecordsAtMost = 3;

// True when the user set the damaged record aside.
bool SetAsideAsked(const FileOutcome& damaged, const RecordDamage& damage)
{
    const Text question = FromUtf8(
        "Запись о прерванной записи таблицы \"%s\" повреждена: %s.%sНичего из названного в ней не тронуто. "
        "Пока она лежит там, базы данных, хранящиеся по способу 1, не могут быть записаны.%sОтложить ее "
        "(к ее имени добавятся \".damaged-\", дата и время) и продолжить?");
    const Text what = RecordFaultText(damage.fault, damage.file);
    if (MessageDialog("", FormatText(question, {damaged.path, what, "\r", "\r"}), FromUtf8("Да"),
                      FromUtf8("Нет"), "", MessageKind::Question) != MessageAnswer::First)
        return false;
    Text movedTo;
    if (const Outcome moved = SetDamagedRecordAside(damaged.path, movedTo); !moved) {
        InfoBox("", FormatText(FromUtf8("Не удалось переименовать файл \"%s\": %s."),
                               {damaged.path, ProblemText(moved.Problem())}));
        return false;
    }
    return true;
}

} // namespace

void FinishCutShortWrites(const Text& programFolder)
{
    for (int record = 0; record < kRecordsAtMost; ++record) {
        RecordDamage damage;
        const FileOutcome finished = FinishReplacements(programFolder, &damage);
        if (finished.outcome)
            return;
        if (damage.fault == RecordFault::None) {
            InfoBox("", FormatText(FromUtf8("Не удалось завершить прерванную запись таблицы: файл \"%s\"!"),
                                   {finished.path}));
            return;
        }
        if (!SetAsideAsked(finished, damage))
            return;
    }
}

Text RecordFaultText(RecordFault fault, const Text& file)
{
    const char* pattern = "";
    switch (fault) {
    case RecordFault::None:
        return {};
    case RecordFault::Unreadable:
        pattern = "ее не удалось прочитать";
        break;
    case RecordFault::NotAFile:
        pattern = "это не файл, а папка, канал или устройство";
        break;
    case RecordFault::TooLarge:
        pattern = "она больше любой записи, которую делает программа";
        break;
    case RecordFault::NotOwn:
        pattern = "ее записал другой пользователь";
        break;
    case RecordFault::CutShort:
        pattern = "она оборвана или называет файлы, которые программа так не называет";
        break;
    case RecordFault::NotWholePath:
        pattern = "в ней назван файл \"%s\" не полным путем";
        break;
    case RecordFault::OutsideFolders:
        pattern = "в ней назван файл \"%s\" вне папки программы и папок баз данных";
        break;
    case RecordFault::ProgramFile:
        pattern = "в ней назван файл \"%s\" самой программы";
        break;
    case RecordFault::NotTableFile:
        pattern = "в ней назван файл \"%s\", который не принадлежит записываемой базе данных";
        break;
    case RecordFault::NotWrittenFile:
        pattern = "в ней назван файл \"%s\", но на диске лежит не тот файл, который оставила запись";
        break;
    case RecordFault::NoCatalogue:
        pattern = "каталог \"%s\" не удалось прочитать, чтобы ее проверить";
        break;
    }
    return FormatText(FromUtf8(pattern), {file});
}

} // namespace tabulari
