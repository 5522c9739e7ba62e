// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <random>

#include "core/text/paths.h"

namespace tabulari {
namespace {

// Checks the path helpers on literal paths with backslashes, slashes and both mixed. The split
// tests cut a path into folder, name and extension, and other tests tell full paths from partial
// ones. The rest concern dot paths: RelativeToProgram expresses a path from the program's folder,
// and ResolveRelativeTo applies such a path to a base folder. The last test joins the two, using
// FolderOf the program as the base, so a change to either one must keep that round trip. SplitCase
// holds one input with its three expected parts.
struct SplitCase {
    const char* path;
    const char* folder;
    const char* name;
    const char* extension;
};

// The separator and the dot at the cuts belong to no part. A dot before the last separator is
// ignored, so "C:\a.b\c" has the name "c" and no extension, while ".x" is all extension with an
// empty name.
TEST(SplitPath, SplitsAtTheLastSeparatorAndTheLastDotAfterIt)
{
    const SplitCase cases[] = {
        {"C:\\A\\b.txt", "C:\\A", "b", "txt"},
        {"b", "", "b", ""},
        {"C:\\A\\.x", "C:\\A", "", "x"},
        {"a.b.c", "", "a.b", "c"},
        {"C:\\a.b\\c", "C:\\a.b", "c", ""},
        {"/home/u/b.txt", "/home/u", "b", "txt"},
        {"/home/u.d/c", "/home/u.d", "c", ""},
        {"C:\\mixed/dir\\x.y", "C:\\mixed/dir", "x", "y"},
        {"..\\Docs/a.xls", "..\\Docs", "a", "xls"},
        {"/", "", "", ""},
        {"dir/", "dir", "", ""},
        {"", "", "", ""},
        {".", "", "", ""},
    };
    for (const auto& c : cases) {
        const PathParts parts = SplitPath(c.path);
        EXPECT_EQ(parts.folder, c.folder) << c.path;
        EXPECT_EQ(parts.name, c.name) << c.path;
        EXPECT_EQ(parts.extension, c.extension) << c.path;
        // ExtensionOf has to agree with the split on every row, including the rows where the
        // extension is empty.
        EXPECT_EQ(ExtensionOf(c.path), c.extension) << c.path;
    }
}

// Passing false drops the extension. Dots left at the end go in both modes: "x.." has an empty
// extension, and what remains is "x", not "x." or "x..". A leading dot stays when an extension
// follows it, as in ".hidden".
TEST(FileNameOf, DropsDotsLeftWithoutAnExtension)
{
    EXPECT_EQ(FileNameOf("C:\\A\\b.txt", false), "b");
    EXPECT_EQ(FileNameOf("C:\\A\\b.txt"), "b.txt");
    EXPECT_EQ(FileNameOf("C:\\A\\b"), "b");
    EXPECT_EQ(FileNameOf("x..", false), "x");
    EXPECT_EQ(FileNameOf("x.."), "x");
    EXPECT_EQ(FileNameOf("/home/u/.hidden"), ".hidden");
    EXPECT_EQ(FileNameOf("/home/u/.hidden", false), "");
    EXPECT_EQ(FileNameOf("..."), "");
    EXPECT_EQ(FileNameOf(""), "");
}

// With false the result is the last step of the folder, so "C:\Prog\Sub.d\a.xls" gives "Sub.d".
// Directly under a drive that step is the drive itself, "C:".
TEST(FolderOf, GivesTheWholeFolderOrItsOwnName)
{
    EXPECT_EQ(FolderOf("C:\\Prog\\Sub.d\\a.xls"), "C:\\Prog\\Sub.d");
    EXPECT_EQ(FolderOf("C:\\Prog\\Sub.d\\a.xls", false), "Sub.d");
    EXPECT_EQ(FolderOf("/home/u/prog/tabulari", false), "prog");
    EXPECT_EQ(FolderOf("C:\\a.xls", false), "C:");
    EXPECT_EQ(FolderOf("a.xls"), "");
    EXPECT_EQ(FolderOf("a.xls", false), "");
}

// A drive needs a letter, a colon and a separator, which rules out "C:" and "C:a". Without a
// drive, a leading slash is enough but a leading backslash is not.
TEST(IsFullPath, KnowsDriveLettersAndTheRoot)
{
    EXPECT_TRUE(IsFullPath("C:\\a"));
    EXPECT_TRUE(IsFullPath("d:/a"));
    EXPECT_TRUE(IsFullPath("/home"));
    EXPECT_TRUE(IsFullPath("/"));
    EXPECT_FALSE(IsFullPath("C:"));
    EXPECT_FALSE(IsFullPath("C:a"));
    EXPECT_FALSE(IsFullPath("1:\\a"));
    EXPECT_FALSE(IsFullPath(".\\a"));
    EXPECT_FALSE(IsFullPath("a/b"));
    EXPECT_FALSE(IsFullPath(""));
    EXPECT_FALSE(IsFullPath("\\a"));
}

// Each program folder that the path does not share costs one step up: from C:\Prog to C:\Docs is
// one. Another drive shares nothing, so that path comes back unchanged.
TEST(RelativeToProgram, RelatesWindowsPaths)
{
    const Text program = "C:\\Prog\\app.exe";
    EXPECT_EQ(RelativeToProgram("C:\\Prog\\Sub\\a.xls", program), ".\\Sub\\a.xls");
    EXPECT_EQ(RelativeToProgram("C:\\Prog\\a.xls", program), ".\\a.xls");
    EXPECT_EQ(RelativeToProgram("C:\\Docs\\a.xls", program), "..\\Docs\\a.xls");
    EXPECT_EQ(RelativeToProgram("D:\\a.xls", program), "D:\\a.xls");
    EXPECT_EQ(RelativeToProgram(program, program), ".\\app.exe");
    // Heads compare with case counting.
    EXPECT_EQ(RelativeToProgram("C:\\prog\\a.xls", program), "..\\prog\\a.xls");
}

TEST(RelativeToProgram, RelatesLinuxPathsWithSlashes)
{
    const Text program = "/home/u/prog/tabulari";
    EXPECT_EQ(RelativeToProgram("/home/u/prog/Sub/a.xml", program), "./Sub/a.xml");
    EXPECT_EQ(RelativeToProgram("/home/u/Docs/a.xml", program), "../Docs/a.xml");
    // The root counts as shared, so leaving home, u and prog takes three steps up. A different
    // drive has no such common start.
    EXPECT_EQ(RelativeToProgram("/tmp/a.xml", program), "../../../tmp/a.xml");
    EXPECT_EQ(RelativeToProgram(program, program), "./tabulari");
    EXPECT_EQ(RelativeToProgram("relative/a.xml", program), "relative/a.xml");
    EXPECT_EQ(RelativeToProgram("", program), "");
    // Long paths are kept whole.
    const Text deep = "/home/u/" + Text(300, 'd') + "/a.xml";
    EXPECT_EQ(RelativeToProgram(deep, program), "../" + Text(300, 'd') + "/a.xml");
}

// Each leading step up removes one folder from the base: two of them on C:\Prog\Sub leave "C:".
// The joining separator follows the base, while separators further along the path stay as written.
TEST(ResolveRelativeTo, ResolvesDotSteps)
{
    struct Case {
        const char* path;
        const char* base;
        const char* expected;
    };
    const Case cases[] = {
        {".\\Sub\\a.xls", "C:\\Prog", "C:\\Prog\\Sub\\a.xls"},
        {"..\\Docs\\a.xls", "C:\\Prog", "C:\\Docs\\a.xls"},
        {"..\\..\\a.xls", "C:\\Prog\\Sub", "C:\\a.xls"},
        {".\\a.xls", "C:\\Prog\\", "C:\\Prog\\a.xls"},
        {"./Sub/a.xml", "/home/u/prog", "/home/u/prog/Sub/a.xml"},
        {"../Docs/a.xml", "/home/u/prog/", "/home/u/Docs/a.xml"},
        {"../../../a.xml", "/home/u/prog", "/a.xml"},
        // A catalogue written on Windows still resolves against a Linux folder.
        {"..\\Docs\\a.xls", "/home/u/prog", "/home/u/Docs\\a.xls"},
        {"a.xls", "/home/u/prog", "a.xls"},
        {"C:\\x\\", "/home/u/prog", "C:\\x"},
        {"", "/home/u/prog", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveRelativeTo(c.path, c.base), c.expected) << c.path << " on " << c.base;
}

// Only one or two dots standing alone between separators are steps. Three dots, or a dot with
// letters after it, make a name that is appended to the base.
TEST(ResolveRelativeTo, EndsForDotsWithoutASeparator)
{
    struct Case {
        const char* path;
        const char* base;
        const char* expected;
    };
    const Case cases[] = {
        {".", "/home/u/prog", "/home/u/prog"},
        {"..", "/home/u/prog", "/home/u"},
        {".name", "/home/u/prog", "/home/u/prog/.name"},
        {".name", "C:\\Prog", "C:\\Prog\\.name"},
        {"...", "C:\\Prog", "C:\\Prog\\..."},
        {"./", "/home/u/prog", "/home/u/prog"},
        {"..\\", "C:\\Prog\\Sub", "C:\\Prog"},
        {"./..", "/home/u/prog", "/home/u"},
        {"../.name", "/home/u/prog", "/home/u/.name"},
        // A folder whose name starts with a dot is a name, not a step up.
        {".a\\b", "C:\\Prog", "C:\\Prog\\.a\\b"},
        {"./.config/x", "/home/u", "/home/u/.config/x"},
        {".", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveRelativeTo(c.path, c.base), c.expected) << c.path << " on " << c.base;
}

TEST(ResolveRelativeTo, EndsOnAnyBytes)
{
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(7);
    // The dot is listed three times so that many paths start with steps. The array has no
    // terminator, so sizeof counts exactly the characters to draw from, the zero byte included.
    const char alphabet[] = {'.', '.', '.', '\\', '/', 'a', ':', ' ', '\0'};
    for (int round = 0; round < 20000; ++round) {
        Text path;
        Text base;
        for (int i = random() % 12; i > 0; --i)
            path += alphabet[random() % sizeof alphabet];
        for (int i = random() % 8; i > 0; --i)
            base += alphabet[random() % sizeof alphabet];
        const Text resolved = ResolveRelativeTo(path, base);
        // The result can hold at most both inputs and one joining separator.
        EXPECT_LE(resolved.size(), path.size() + base.size() + 1) << path << " on " << base;
        // A path that does not start with a dot ignores the base and loses at most one trailing
        // separator: "a//" becomes "a/".
        if (path.empty() || path[0] != '.') {
            const bool trailing = !path.empty() && IsSeparator(path.back());
            EXPECT_EQ(resolved, path.substr(0, path.size() - (trailing ? 1 : 0)));
        }
    }
}

TEST(RelativeToProgram, ResolvesBackToTheSamePath)
{
    const Text program = "/home/u/prog/tabulari";
    // The folder prog2 begins with the program folder's name but is a different folder, so heads
    // must be compared as whole names.
    for (const char* path :
         {"/home/u/prog/a.txt", "/home/u/prog/x/y/a.txt", "/home/a.txt", "/a.txt", "/home/u/prog2/a.txt"}) {
        const Text relative = RelativeToProgram(path, program);
        // Without this check a path returned unchanged would pass the round trip below without
        // testing anything.
        EXPECT_EQ(relative[0], '.') << path;
        EXPECT_EQ(ResolveRelativeTo(relative, FolderOf(program)), path) << relative;
    }
}

} // namespace
} // namespace tabulari
