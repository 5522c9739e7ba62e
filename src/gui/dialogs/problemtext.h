// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Why a file could not be read or written, in the words the windows use.
#pragma once

#include <vector>

#include "platform/outcome.h"
#include "platform/tablestore.h"

namespace tabulari {

// The problem as a few Russian words ("на диске нет места"); empty for none.
Text ProblemText(FileProblem problem);

// Tells the user that `path` could not be written, and why.
void ReportUnwritten(const Text& path, FileProblem problem);
// Tells the user which files of a table could not be written, each with why; nothing when none.
void ReportUnwrittenFiles(const std::vector<UnwrittenFile>& files);

} // namespace tabulari
