// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Path texts: splitting, names, and paths relative to the program's own location. No disk access.
#pragma once

#include "core/text/text.h"

namespace tabulari {

struct PathParts {
    Text folder;
    Text name;
    Text extension;
};

// Both "\" and "/" separate; folders come without a trailing separator.
PathParts SplitPath(const Text& path);
Text FileNameOf(const Text& path, bool withExtension = true);
Text FolderOf(const Text& path, bool whole = true);
Text ExtensionOf(const Text& path);

bool IsSeparator(char c);
// A full path starts with a drive letter, colon and separator, or with "/".
bool IsFullPath(const Text& path);

// `path` relative to the executable at `programPath`: ".\x", "..\x" or unchanged.
Text RelativeToProgram(const Text& path, const Text& programPath);
// A path starting with a dot resolved against `base`; always ends, whatever the input.
Text ResolveRelativeTo(const Text& path, const Text& base);

} // namespace tabulari
