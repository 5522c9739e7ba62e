// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text/paths.h"

#include <string_view>

namespace tabulari {

namespace {

// Works on path texts alone, as components between separators. SplitPath makes the one cut into
// folder, name and extension that the name, folder and extension getters reuse. RelativeToProgram
// strips the folders a path shares with the program's path and writes ".." steps for the rest,
// while ResolveRelativeTo consumes such steps against a base folder, climbing with FolderOf.
constexpr const char* kSeparators = "\\/";

// The separator a path already uses, so that what a result adds matches it; "/" by default.
char SeparatorOf(const Text& path, char fallback = '/')
{
    const auto found = path.find_first_of(kSeparators);
    return found == Text::npos ? fallback : path[found];
}

void DropTrailingSeparator(Text& path)
{
    if (!path.empty() && IsSeparator(path.back()))
        path.pop_back();
}

std::size_t CountSeparators(std::string_view path)
{
    return static_cast<std::size_t>(std::count_if(path.begin(), path.end(), IsSeparator));
}

} // namespace

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool IsFullPath(const Text& path)
{
    if (!path.empty() && path[0] == '/')
        return true;
    const bool driveLetter =
        path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    return driveLetter && path[1] == ':' && IsSeparator(path[2]);
}

PathParts SplitPath(const Text& path)
{
    const auto separator = path.find_last_of(kSeparators);
    const std::size_t nameStart = separator == Text::npos ? 0 : separator + 1;
    const auto dot = path.rfind('.');
    // A dot counts only in the last component: in "a.b/c" it lies at 1, before nameStart 4, so
    // there is no extension. ".name" gives an empty name and the extension "name".
    const bool hasDot = dot != Text::npos && dot >= nameStart;
    const std::size_t nameEnd = hasDot ? dot : path.size();
    PathParts parts;
    parts.folder = separator == Text::npos ? Text() : path.substr(0, separator);
    parts.name = path.substr(nameStart, nameEnd - nameStart);
    parts.extension = hasDot ? path.substr(dot + 1) : Text();
    return parts;
}

Text FileNameOf(const Text& path, bool withExtension)
{
    const PathParts parts = SplitPath(path);
    Text result = withExtension ? parts.name + "." + parts.extension : parts.name;
    // With no extension the "." joined above must go again, and dots ending the name go too: "a"
    // and "a.." both give "a".
    while (!result.empty() && parts.extension.empty() && result.back() == '.')
        result.pop_back();
    return result;
}

Text FolderOf(const Text& path, bool whole)
{
    const Text folder = SplitPath(path).folder;
    if (whole)
        return folder;
    const auto separator = folder.find_last_of(kSeparators);
    return separator == Text::npos ? folder : folder.substr(separator + 1);
}

Text ExtensionOf(const Text& path)
{
    return SplitPath(path).extension;
}

Text RelativeToProgram(const Text& path, const Text& programPath)
{
    if (path.empty())
        return path;
    const char separator = SeparatorOf(path, SeparatorOf(programPath));
    if (path == programPath)
        return Text(".") + separator + FileNameOf(path);
    // A different first character, such as another drive letter, leaves no common start to climb
    // to; the comparison is case-sensitive.
    if (programPath.empty() || path[0] != programPath[0])
        return path;

    // Drop the leading folders both paths share, compared exactly.
    std::string_view target = path;
    std::string_view program = programPath;
    for (;;) {
        const auto targetSeparator = target.find_first_of(kSeparators);
        const auto programSeparator = program.find_first_of(kSeparators);
        // Both sides must still hold a separator, so the last component is never dropped, even
        // when it matches.
        if (targetSeparator == Text::npos || programSeparator == Text::npos ||
            target.substr(0, targetSeparator) != program.substr(0, programSeparator))
            break;
        target.remove_prefix(targetSeparator + 1);
        program.remove_prefix(programSeparator + 1);
    }

    const Text rest(target);
    if (program == FileNameOf(programPath))
        return Text(".") + separator + rest;
    // One ".." for each program folder that is not shared: "C:\app\data\x" seen from
    // "C:\app\bin\p.exe" leaves "data\x" and "bin\p.exe", giving "..\data\x".
    Text result;
    for (std::size_t up = CountSeparators(program); up > 0; --up)
        result += Text("..") + separator;
    return result + rest;
}

Text ResolveRelativeTo(const Text& path, const Text& base)
{
    if (path.empty())
        return path;
    Text rest = path;
    Text folder = base;
    DropTrailingSeparator(rest);
    DropTrailingSeparator(folder);
    // Taken before the loop, because climbing can shorten the folder to "C:", which no longer
    // shows its separator.
    const char separator = SeparatorOf(folder, SeparatorOf(rest));

    Text result = rest;
    while (!rest.empty() && rest[0] == '.') {
        const auto end = rest.find_first_of(kSeparators);
        const Text step = rest.substr(0, end);
        if (step == "..")
            folder = FolderOf(folder);
        if (step == "." || step == "..") {
            // Each pass removes at least the dots or breaks, so the loop ends. For "..\data" on
            // "C:\app\bin" the folder becomes "C:\app", the rest "data" and the result
            // "C:\app\data".
            rest.erase(0, end == Text::npos ? rest.size() : end + 1);
            result = rest.empty() ? folder : folder + separator + rest;
        } else {
            // A name that merely starts with a dot (".name", "...") lies in the folder reached so far.
            result = folder + separator + rest;
            break;
        }
    }
    return result;
}

} // namespace tabulari
