// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/dialogs/linkedfile.h"

#include <string>

#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "gui/dialogs/messages.h"
#include "platform/fileoperations.h"

namespace tabulari {

bool SplitLinkAccepted(const Text& caption, const Text& path)
{
    const int others = OtherNamesOf(path);
    if (others <= 0)
        return true;
    const Text question = FormatText(
        FromUtf8("У файла \"%s\" есть и другие имена (жесткие ссылки: %s).%sПосле записи под этим именем "
                 "будет новый файл, а под другими именами останется прежнее содержимое.%sЗаписать файл?"),
        {path, std::to_string(others), "\r", "\r"});
    return MessageDialog(caption, question, FromUtf8("Да"), FromUtf8("Нет"), "", MessageKind::Question) ==
           MessageAnswer::First;
}

} // namespace tabulari
