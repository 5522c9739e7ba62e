// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The folder (or file) picker: a modal window with a prompt, a folder tree, "OK" and "Отмена".
#pragma once

#include "core/text/text.h"

namespace tabulari {

// What the tree lists, combined in one byte.
enum TreeObjects : unsigned char {
    TreeFolders = 1,
    TreeFiles = 2,
    TreeHidden = 4,
};

// True on "OK". `folder` is the tree's root on entry (empty: the whole file system, with the home folder and
// the desktop folder, where there is one, opened and the desktop, or else home, selected). After the window
// has closed both are emptied; on "OK" `path` is the selected item's path (empty without a selection) and
// `folder` its folder. While another picker is open: false, nothing changed.
bool PickFromTree(const Text& caption, const Text& text, unsigned char objectTypes, Text& folder, Text& path);

// The real window behind PickFolder: folders only; `folder` is the chosen folder after "OK", else empty.
bool PickFolderWindow(const Text& caption, const Text& text, Text& folder);

} // namespace tabulari
