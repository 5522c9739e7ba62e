// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/dialogs/typedtext.h"

#include "core/text/cp1251.h"
#include "gui/dialogs/messages.h"
#include "platform/qtext.h"

namespace tabulari {

// Walks UTF-16 units but tests whole characters: a pair at positions 0 and 1 is taken by mid(0,
// 2), and the extra step over its second half keeps that half from being tested alone. A surrogate
// without its partner is tested as one unit.
QString UnencodableCharacters(const QString& typed)
{
    QStringList found;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const bool pair = typed[i].isHighSurrogate() && i + 1 < typed.size() && typed[i + 1].isLowSurrogate();
        const QString character = typed.mid(i, pair ? 2 : 1);
        if (pair)
            ++i;
        if (!ExactText(character) && !found.contains(character))
            found.push_back(character);
    }
    return found.join(QLatin1Char(' '));
}

bool StoreTyped(const QStringList& typed)
{
    QStringList quoted;
    QString characters;
    for (const QString& text : typed) {
        const QString unencodable = UnencodableCharacters(text);
        if (unencodable.isEmpty())
            continue;
        quoted.push_back(QLatin1Char('"') + text + QLatin1Char('"'));
        for (const QString& character : unencodable.split(QLatin1Char(' '))) {
            if (!characters.split(QLatin1Char(' ')).contains(character))
                characters += (characters.isEmpty() ? QString() : QStringLiteral(" ")) + character;
        }
    }
    if (quoted.isEmpty())
        return true;
    const QString question =
        QString::fromUtf8("В тексте %1 есть знаки, которых нет в кодировке Windows-1251: %2\nОни будут "
                          "сохранены как \"?\". Сохранить?")
            .arg(quoted.join(QStringLiteral(", ")), characters);
    return UnicodeMessageDialog("", question, FromUtf8("Да"), FromUtf8("Нет"), "", MessageKind::Question) ==
           MessageAnswer::First;
}

} // namespace tabulari
