// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/program.h"

#include <algorithm>
#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/storage/tablefiles.h"
#include "core/text/paths.h"
#include "platform/filereading.h"
#include "platform/qtext.h"

namespace tabulari {

namespace {

// Settles which folder holds the catalogue and builds or resolves paths from it. A folder set
// through SetProgramFolder wins; otherwise the choice made from the executable's place is worked
// out once and kept for the run. Folders are held without a trailing separator, since the
// functions here join names on with "/". Setting a folder affects later calls only, so it has to
// come before paths are asked for and stored.
constexpr std::size_t kMaxPath = 260;

QString ExecutablePath()
{
    // Qt knows the executable's path only once an application object exists; before that the link
    // in /proc is read instead.
    if (QCoreApplication::instance() != nullptr)
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

// ~/.local/share/Tabulari, fixed rather than taken from the running executable so that the desktop
// program and tabulari-cli share it. Earlier versions used Tabulari/Tabulari there; a catalogue kept in that
// folder stays where it is, with the column files its entries name.
QString DataFolder()
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tabulari");
    const QString earlier = folder + QStringLiteral("/Tabulari");
    const QString catalogue = QStringLiteral("/Tabulari.txt");
    if (!QFileInfo::exists(folder + catalogue) && QFileInfo::exists(earlier + catalogue))
        return earlier;
    // Made for its owner only: it holds the catalogue, and with it every password.
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

Text WithoutTrailingSeparator(Text folder)
{
    // The root folder "/" becomes an empty text, to which adding "/" and a name still gives a
    // right path.
    while (!folder.empty() && IsSeparator(folder.back()))
        folder.pop_back();
    return folder;
}

Text ExecutableName()
{
    return FromQString(QFileInfo(ExecutablePath()).fileName());
}

// An optional and not just a text, because a chosen root folder is itself stored as an empty text.
std::optional<Text>& ChosenFolder()
{
    static std::optional<Text> folder;
    return folder;
}

// Kept after the first call, so a change of the folder's permissions cannot move the catalogue in
// the middle of a run.
const FolderChoice& DefaultChoice()
{
    static const FolderChoice choice = ChooseProgramFolder(QFileInfo(ExecutablePath()).absolutePath());
    return choice;
}

} // namespace

FolderChoice ChooseProgramFolder(const QString& executableFolder)
{
    const std::optional<Text> text = ExactText(executableFolder);
    const bool writable = QFileInfo(executableFolder).isWritable();
    // When the folder is neither writable nor expressible, NotWritable is the reason given.
    if (text && writable)
        return {WithoutTrailingSeparator(*text), FolderMove::None};
    // A data folder that the code page cannot express still gives a text; its files are then not found.
    return {WithoutTrailingSeparator(FromQString(DataFolder())),
            writable ? FolderMove::NameNotHeld : FolderMove::NotWritable};
}

Text ProgramFolderFor(const QString& executableFolder)
{
    return ChooseProgramFolder(executableFolder).folder;
}

FolderMove ProgramFolderMove()
{
    return DefaultChoice().move;
}

Text ProgramFolder(bool whole)
{
    // ProgramPath(true) calls back with `whole` true, so this goes round only once.
    if (!whole)
        return FolderOf(ProgramPath(true), false);
    return ChosenFolder() ? *ChosenFolder() : DefaultChoice().folder;
}

Text ProgramPath(bool whole)
{
    static const Text name = ExecutableName();
    if (!whole)
        return name;
    return ProgramFolder(true) + "/" + name;
}

void SetProgramFolder(const Text& folder)
{
    if (folder.empty()) {
        ChosenFolder().reset();
        return;
    }
    Text full = folder;
    // This has to precede the full-path test and cleanPath, which on Linux takes a backslash for
    // an ordinary character.
    std::replace(full.begin(), full.end(), '\\', '/');
    if (!IsFullPath(full))
        full = FromQString(QDir::currentPath()) + "/" + full;
    ChosenFolder() = WithoutTrailingSeparator(FromQString(QDir::cleanPath(ToQString(full))));
}

TextList ProgramExecutables()
{
    // The running file comes first under its real name, which may be neither of the two below;
    // five paths in all, with repeats when both folders are the same.
    TextList paths = {FromQString(ExecutablePath())};
    const Text executableFolder = FromQString(QFileInfo(ExecutablePath()).absolutePath());
    for (const Text& folder : {ProgramFolder(), executableFolder}) {
        for (const char* name : {"tabulari", "tabulari-cli"})
            paths.push_back(folder + "/" + name);
    }
    return paths;
}

Text ColumnFilePath(const Text& fileName)
{
    return ColumnFileIn(ProgramFolder(), fileName);
}

Text RelativeToProgram(const Text& path)
{
    return RelativeToProgram(path, ProgramPath(true));
}

Text ResolveRelative(const Text& path)
{
    return ResolveRelativeTo(path, ProgramFolder(true));
}

// Gives the first existing file among the drives tried, or `path` exactly as it came when none is
// found or it has no drive form, such as "/home/a.txt".
Text ResolvePath(const Text& path)
{
    if (path.empty())
        return path;
    Text result = path;
    if (result[0] == '\\')
        result.insert(0, ".");
    if (result[0] == '.')
        return ResolveRelative(result);
    // A missing drive letter is read as C: ":\a.txt" becomes "?:\a.txt" and then "C:\a.txt".
    if (result.size() >= 2 && result[0] == ':' && IsSeparator(result[1]))
        result.insert(0, "?");
    if (result[0] == '?')
        result[0] = 'C';
    result[0] = Upper(result.substr(0, 1))[0];
    if (result.size() < 3 || result[1] != ':' || !IsSeparator(result[2]))
        return path;
    // The path's own drive, the drives after it up to Z, then from C on; each once.
    const char own = result[0];
    // For "F:\a.txt" the order is F to Z, then C, D and E.
    Text letters(1, own);
    if (own >= 'A' && own < 'Z')
        for (char letter = static_cast<char>(own + 1); letter <= 'Z'; ++letter)
            letters.push_back(letter);
    for (char letter = 'C'; letter <= 'Z'; ++letter)
        if (letters.find(letter) == Text::npos)
            letters.push_back(letter);
    for (const char letter : letters) {
        const Text candidate = (letter + result.substr(1)).substr(0, kMaxPath);
        if (FileFound(candidate))
            return candidate;
    }
    return path;
}

} // namespace tabulari
