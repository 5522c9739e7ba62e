// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/catalogue/programwindows.h"

namespace tabulari {

// A window may be handed windows made after it: none of them uses another before all are made.
ProgramWindows::ProgramWindows(ProgramState& program)
    : catalogueWindow(program.catalogue, {.editor = editorWindow,
                                          .sheetChooser = columnChooser,
                                          .filesWindow = filesWindow,
                                          .databaseDialog = databaseDialog}),
      editorWindow(program.columnAnswers, columnChooser, catalogueWindow)
{
    // The chooser shows the editor's caption, that of the database last opened (or none yet), whichever
    // window asks.
    columnChooser.setWindowTitle(editorWindow.windowTitle());
    QObject::connect(&editorWindow, &QWidget::windowTitleChanged, &columnChooser, &QWidget::setWindowTitle);
}

} // namespace tabulari
