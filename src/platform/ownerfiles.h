// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A protected database's files, readable by their owner only: a password keeps this program's windows out,
// and the files' permissions keep other users of the computer out as far as the system can.
#pragma once

#include "core/storage/storagemethod.h"
#include "core/text/text.h"

namespace tabulari {

// Takes the group's and others' permissions off the table's main file and, under method 1, off every column
// file its header names in the program folder. What cannot be changed stays as it was.
void MakeTableOwnerOnly(const Text& mainFile, StorageMethod method);

} // namespace tabulari
