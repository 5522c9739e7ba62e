// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/dialogs/textrefusal.h"

#include "core/storage/tablenames.h"
#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "gui/dialogs/messages.h"

namespace tabulari {
namespace {

// Returns the message pattern for a fault, or null when there is nothing to refuse. The patterns
// take the text first and a line break last; only RecordOpening has a third slot between them, so
// a new pattern must match the argument order built in TextRefused.
const char* MessageFor(TextFault fault)
{
    switch (fault) {
    case TextFault::None:
        break;
    case TextFault::LineBreak:
        return "Текст \"%s\" содержит перевод строки!%sТакой текст нельзя сохранить. Введите или выберите "
               "другой.";
    case TextFault::BothQuotes:
        return "Текст \"%s\" содержит и кавычки (\"), и апостроф (')!%sТакой текст нельзя сохранить в списке "
               "баз данных. Введите или выберите другой.";
    case TextFault::RecordOpening:
        return "Текст \"%s\" содержит \"%s\"!%sТак в файле базы данных начинаются строки таблицы, поэтому "
               "такой текст нельзя сохранить в описании столбца. Введите другой.";
    }
    return nullptr;
}

} // namespace

bool TextRefused(const Text& text, KeptIn where)
{
    const TextFault fault = StoredTextFault(text, where);
    const char* message = MessageFor(fault);
    if (message == nullptr)
        return false;
    // For most faults the list stays at two entries: the text, then the line break.
    TextList arguments = {text, "\r"};
    // This pattern names the forbidden opening second, giving text, opening, line break; appended
    // at the end, it would land in the line break's slot.
    if (fault == TextFault::RecordOpening)
        arguments.insert(arguments.begin() + 1, Text(tablenames::kRecordOpening));
    InfoBox("", FormatText(FromUtf8(message), arguments));
    return true;
}

} // namespace tabulari
