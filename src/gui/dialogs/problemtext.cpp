// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/dialogs/problemtext.h"

#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "gui/dialogs/messages.h"
#include "platform/writeguard.h"

namespace tabulari {
namespace {

// One file and why it was not written: the guard's refusal names it itself.
Text Unwritten(const UnwrittenFile& file)
{
    // A refusal takes precedence: `problem` is then not looked at.
    if (file.refusal.Refused())
        return RefusalText(file.refusal);
    // Gives, for example, "a.txt": на диске нет места, with no full stop, as it becomes one line
    // of a list.
    return FormatText(FromUtf8("\"%s\": %s"), {file.path, ProblemText(file.problem)});
}

} // namespace

Text ProblemText(FileProblem problem)
{
    switch (problem) {
    case FileProblem::None:
        return {};
    case FileProblem::Other:
        return FromUtf8("ошибка при работе с диском");
    case FileProblem::Unusable:
        return FromUtf8("такой путь здесь не годится");
    case FileProblem::Missing:
        return FromUtf8("файла нет");
    case FileProblem::NoFolder:
        return FromUtf8("папки, в которой он должен лежать, нет");
    case FileProblem::Folder:
        return FromUtf8("это папка, а не файл");
    case FileProblem::NotRegular:
        return FromUtf8("это не файл, а канал или устройство");
    case FileProblem::NoSpace:
        return FromUtf8("на диске нет места");
    case FileProblem::NoPermission:
        return FromUtf8("нет прав доступа");
    case FileProblem::WriteProtected:
        return FromUtf8("файл защищен от записи");
    case FileProblem::Refused:
        return FromUtf8("запись в него запрещена");
    case FileProblem::Stopped:
        return FromUtf8("прервано пользователем");
    case FileProblem::Changed:
        return FromUtf8("файл изменен другой программой");
    case FileProblem::DamagedRecord:
        return FromUtf8("в папке программы лежит поврежденная запись о прерванной записи таблицы; "
                        "перезапустите программу, и она предложит отложить эту запись");
    }
    return {};
}

void ReportUnwritten(const Text& path, FileProblem problem)
{
    // The pattern supplies the full stop: NoSpace for a.txt gives 'Не удалось записать файл
    // "a.txt": на диске нет места.'
    InfoBox("", FormatText(FromUtf8("Не удалось записать файл \"%s\": %s."), {path, ProblemText(problem)}));
}

void ReportUnwrittenFiles(const std::vector<UnwrittenFile>& files)
{
    if (files.empty())
        return;
    // A single file gets a full sentence instead of a list. A refusal is left to the next branch,
    // because its text is a message of its own and does not fit after the colon.
    if (files.size() == 1 && !files.front().refusal.Refused()) {
        ReportUnwritten(files.front().path, files.front().problem);
        return;
    }
    if (files.size() == 1) {
        // The first line names the file, the line break comes in as the second argument, and the
        // refusal's text follows on the next line.
        InfoBox("", FormatText(FromUtf8("Не удалось записать файл \"%s\".%s"), {files.front().path, "\r"}) +
                        RefusalText(files.front().refusal));
        return;
    }
    // Each entry begins with its own line break, so the pattern needs none after its colon: two
    // files give the heading and two lines below it.
    Text list;
    for (const UnwrittenFile& file : files)
        list += "\r" + Unwritten(file);
    InfoBox("", FormatText(FromUtf8("Не удалось записать файлы:%s"), {list}));
}

} // namespace tabulari
