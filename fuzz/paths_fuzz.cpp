// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzz target: the path operations. Any texts: SplitPath gives back the path's own pieces, and the
// relative forms stay within the size of what they were made from. Full paths built from the input: a path
// made relative to the program and resolved against the program's folder is the path again.
// Input: path, program path (or base), then two descriptions of full paths, separated by line feeds.
#include "core/text/paths.h"
#include "fuzz/fuzzinput.h"

namespace tabulari {
namespace {

void CheckSplit(const Text& path)
{
    const PathParts parts = SplitPath(path);
    const bool hasFolder = path.find_first_of("\\/") != Text::npos;
    const bool hasDot = path.size() > parts.folder.size() + parts.name.size() + (hasFolder ? 1 : 0);
    const Text joined = parts.folder + (hasFolder ? path.substr(parts.folder.size(), 1) : Text()) +
                        parts.name + (hasDot ? "." : "") + parts.extension;
    FUZZ_CHECK(joined == path);
    FUZZ_CHECK(parts.name.find_first_of("\\/") == Text::npos);
    FUZZ_CHECK(parts.extension.find_first_of("\\/.") == Text::npos);
    FileNameOf(path, true);
    FileNameOf(path, false);
    FolderOf(path, false);
}

void CheckRelative(const Text& path, const Text& other)
{
    const Text relative = RelativeToProgram(path, other);
    FUZZ_CHECK(relative.size() <= path.size() + 3 * other.size() + 2);
    const Text resolved = ResolveRelativeTo(path, other);
    FUZZ_CHECK(resolved.size() <= path.size() + other.size() + 1);
}

// A full path from a description: its first byte picks the root and separator, each later byte adds a
// letter (Latin or Cyrillic, either case) or starts the next folder name; empty names are left out.
Text FullPath(const Text& description)
{
    static const char kRoots[][4] = {"/", "C:\\", "C:/", "d:\\"};
    static const char kLetters[] = {'a', 'B', '\xDF', '\xFF', 'x'};
    const unsigned char first = description.empty() ? 0 : static_cast<unsigned char>(description[0]);
    const Text root = kRoots[first % 4];
    const char separator = root.back();
    Text path = root;
    Text name;
    for (std::size_t i = 1; i < description.size(); ++i) {
        const auto byte = static_cast<unsigned char>(description[i]);
        if (byte % 6 == 5 && !name.empty()) {
            path += name + separator;
            name.clear();
        } else if (byte % 6 != 5) {
            name += kLetters[byte % 6];
        }
    }
    return path + (name.empty() ? Text("x") : name);
}

void CheckRoundTrip(const Text& pathDescription, const Text& programDescription)
{
    const Text path = FullPath(pathDescription);
    // The program's path shares the path's root, so that the two can be related.
    Text program = FullPath(pathDescription.substr(0, 1) + programDescription);
    program += ".exe";
    const Text relative = RelativeToProgram(path, program);
    FUZZ_CHECK(ResolveRelativeTo(relative, FolderOf(program)) == path);
}

} // namespace
} // namespace tabulari

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto parts = tabulari::fuzz::SplitInput(data, size, 4);
    tabulari::CheckSplit(parts[0]);
    tabulari::CheckSplit(parts[1]);
    tabulari::CheckRelative(parts[0], parts[1]);
    tabulari::CheckRelative(parts[1], parts[0]);
    tabulari::CheckRoundTrip(parts[2], parts[3]);
    return 0;
}
