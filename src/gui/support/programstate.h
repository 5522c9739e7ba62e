// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What lives as long as the program runs and more than one window works on: the catalogue and the column
// dialog's answers. Main creates it and hands each window the part it works on; tests build it afresh. An
// open table is not here: the editor owns it while it is open (`gui/editor/opentable.h`).
#pragma once

#include "core/catalogue/catalogue.h"
#include "core/text/textlist.h"

namespace tabulari {

struct ProgramState {
    // The catalogue as the catalogue window read it and its commands and the open table's entry change it.
    Catalogue catalogue;
    // What was last typed into the column dialog, offered again the next time it asks.
    TextList columnAnswers;
};

} // namespace tabulari
