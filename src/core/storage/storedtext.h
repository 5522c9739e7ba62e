// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Whether a text the user types or picks can be kept in the program's tag lines so that it reads back.
#pragma once

#include "core/text/text.h"

namespace tabulari {

enum class KeptIn {
    Catalogue,   // a value of a catalogue line
    TableHeader, // a column's name, file name or width in the header of a table file of method 1 or 2
};

enum class TextFault {
    None,
    LineBreak,     // it would split its line in two
    BothQuotes,    // a catalogue value has no quote character left to end it
    RecordOpening, // "<Запись" makes the header line read as a row: the table loses its columns
};

TextFault StoredTextFault(std::string_view text, KeptIn where);

} // namespace tabulari
