// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's five windows, created once, in their fixed order, over the program-wide state. Each window
// gets only what it works with: the catalogue window the catalogue and the windows it opens, the editor the
// column dialog's answers and its chooser; the files window nothing until it is shown a database.
#pragma once

#include "gui/catalogue/cataloguewindow.h"
#include "gui/catalogue/databasedialog.h"
#include "gui/editor/columnchooser.h"
#include "gui/editor/editorwindow.h"
#include "gui/files/fileswindow.h"
#include "gui/support/programstate.h"

namespace tabulari {

struct ProgramWindows {
    // Creating the catalogue window loads the catalogue before the other windows exist.
    explicit ProgramWindows(ProgramState& program);

    CatalogueWindow catalogueWindow;
    EditorWindow editorWindow;
    ColumnChooser columnChooser;
    FilesWindow filesWindow;
    DatabaseDialog databaseDialog;
};

} // namespace tabulari
