// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Text typed into a window that Windows-1251 cannot hold whole: the user says whether to store it with "?".
#pragma once

#include <QString>
#include <QStringList>

namespace tabulari {

// The characters of `typed` that Windows-1251 has no byte for, each once, in the order typed, with a space
// between them; empty when there are none. A character outside the basic plane counts as one.
QString UnencodableCharacters(const QString& typed);

// True when `typed` can be stored: every character has a byte in the code page, or the user answered "Да"
// to the question that quotes the texts and names the characters that would become "?".
bool StoreTyped(const QStringList& typed);

} // namespace tabulari
