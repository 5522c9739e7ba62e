// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/outcome.h"

#include <cerrno>

namespace tabulari {

// Sorts errno values from file calls into the problems the windows tell apart; a full disk and a
// spent quota both give NoSpace, and even 0 gives Other, never None.
FileProblem ProblemOfError(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return FileProblem::NoSpace;
    case EACCES:
    case EPERM:
        return FileProblem::NoPermission;
    case EROFS:
        return FileProblem::WriteProtected;
    case EISDIR:
        return FileProblem::Folder;
    case ENAMETOOLONG:
        return FileProblem::Unusable;
    default:
        return FileProblem::Other;
    }
}

} // namespace tabulari
