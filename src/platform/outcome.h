// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What an operation on the disk came to: done, or not done and why.
#pragma once

#include <utility>

#include "core/text/text.h"

namespace tabulari {

// Why a file could not be read or written, as the windows name it.
enum class FileProblem {
    None,
    Other,          // the system's own reason, in the outcome's words
    Unusable,       // the path cannot name a file here
    Missing,        // no file of that name
    NoFolder,       // the folder it would lie in is not there
    Folder,         // a folder, not a file
    NotRegular,     // a pipe, a device or a socket, not a file
    NoSpace,        // the disk or the user's quota is full
    NoPermission,   // the user may not read or write there
    WriteProtected, // the file is marked read-only, or its file system is mounted read-only
    Refused,        // the write guard, or a name another file holds, kept it from being written
    Stopped,        // the user stopped the work through its progress window
    Changed,        // it changed on disk since it was read
    DamagedRecord,  // a damaged record of a write cut short lies in the program folder (replacements.h)
};

// True when done. The reason is a few English words (Windows-1251 paths inside), as tabulari-cli prints
// it after the file's path; the windows name the file and say the problem in their own words.
class [[nodiscard]] Outcome
{
public:
    static Outcome Done() { return Outcome(); }
    // A failure always names a problem: None would test as done, so it stands for the system's own reason.
    static Outcome Failed(Text reason, FileProblem problem = FileProblem::Other)
    {
        return Outcome(std::move(reason), problem == FileProblem::None ? FileProblem::Other : problem);
    }

    explicit operator bool() const { return problem_ == FileProblem::None; }
    // Why it was not done; empty when it was.
    const Text& Reason() const { return reason_; }
    FileProblem Problem() const { return problem_; }

private:
    Outcome() = default;
    Outcome(Text reason, FileProblem problem) : reason_(std::move(reason)), problem_(problem) {}

    Text reason_;
    FileProblem problem_ = FileProblem::None;
};

// The problem an errno value names; Other when it names none the windows tell apart.
FileProblem ProblemOfError(int error);

} // namespace tabulari
