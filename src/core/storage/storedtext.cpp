// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/storedtext.h"

#include "core/storage/tablefile.h"
#include "core/text/tagline.h"

namespace tabulari {

TextFault StoredTextFault(std::string_view text, KeptIn where)
{
    if (text.find_first_of("\r\n") != std::string_view::npos)
        return TextFault::LineBreak;
    // Table files write a value holding both quote characters with entities; the catalogue keeps its
    // values as they are.
    if (where == KeptIn::Catalogue && !ValueQuotable(text))
        return TextFault::BothQuotes;
    if (where == KeptIn::TableHeader && HoldsRecordOpening(text))
        return TextFault::RecordOpening;
    return TextFault::None;
}

} // namespace tabulari
