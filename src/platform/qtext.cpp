// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qtext.h"

#include "core/text/cp1251.h"

namespace tabulari {

namespace {

// Calls `put` with the byte of every character of `text`, or -1 for one the code page cannot hold;
// a surrogate pair is one character.
template <typename Put> void ForEachByte(const QString& text, Put put)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate()) {
            ++i;
            put(-1);
        } else if (c.isSurrogate()) {
            put(-1);
        } else {
            put(ByteOf1251(c.unicode()));
        }
    }
}

} // namespace

QString ToQString(const Text& text)
{
    QString result(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    QChar* out = result.data();
    for (const char c : text)
        *out++ = QChar(static_cast<char16_t>(UnicodeOf1251(static_cast<unsigned char>(c))));
    return result;
}

Text FromQString(const QString& text)
{
    Text result;
    result.reserve(static_cast<std::size_t>(text.size()));
    ForEachByte(text, [&](int byte) { result.push_back(byte >= 0 ? static_cast<char>(byte) : '?'); });
    return result;
}

std::optional<Text> ExactText(const QString& text)
{
    Text result;
    result.reserve(static_cast<std::size_t>(text.size()));
    bool exact = true;
    ForEachByte(text, [&](int byte) {
        exact = exact && byte >= 0;
        result.push_back(static_cast<char>(byte));
    });
    if (!exact)
        return std::nullopt;
    return result;
}

} // namespace tabulari
