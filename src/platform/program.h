// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the program lives: its path, its folder (the catalogue's home), and paths relative to it.
#pragma once

#include <QString>

#include "core/text/text.h"
#include "core/text/textlist.h"

namespace tabulari {

// The executable's folder, or the per-user data folder when that one is not writable.
Text ProgramFolder(bool whole = true);
// ProgramFolder plus the executable's file name.
Text ProgramPath(bool whole = true);
// Makes `folder` the program folder for this run (tests, tabulari-cli --folder); a relative folder is taken
// from the current folder. An empty text goes back to the folder found from the executable.
void SetProgramFolder(const Text& folder);

// Why the program folder is not the executable's folder.
enum class FolderMove {
    None,        // it is the executable's folder
    NotWritable, // an installed copy: the per-user data folder
    NameNotHeld, // Windows-1251 cannot hold the folder's name: the per-user data folder
};

struct FolderChoice {
    Text folder;
    FolderMove move = FolderMove::None;
};

// The program folder for an executable in `executableFolder`: that folder when it is writable and the code
// page can express it, otherwise the per-user data folder, created on demand.
FolderChoice ChooseProgramFolder(const QString& executableFolder);
Text ProgramFolderFor(const QString& executableFolder);
// Why the folder found from the executable is where it is.
FolderMove ProgramFolderMove();

// The program's own executables, tabulari and tabulari-cli, in the program folder and in the folder of the
// running executable: no table is ever written over them.
TextList ProgramExecutables();

// Where a method 1 column file lives: the program folder plus its name, which may hold a sub-path (either
// separator; "/" in the result).
Text ColumnFilePath(const Text& fileName);

Text RelativeToProgram(const Text& path);
Text ResolveRelative(const Text& path);
Text ResolvePath(const Text& path);

} // namespace tabulari
