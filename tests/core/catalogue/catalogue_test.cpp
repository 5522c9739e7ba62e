// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "core/catalogue/catalogue.h"
#include "core/text/cp1251.h"
#include "testing/utf8text.h"

namespace tabulari {
namespace {

// Pins down the text form of a catalogue line and what is read back from it. CatalogueLine writes
// one entry as a tag with four attributes; ReadEntry, DisplayName, ListingLine and FindEntryNamed
// then work on a list of such lines, addressed by a zero-based index. EntryPath turns a stored
// file value, a method and the program folder into a full path, and ListingLine shows that path
// next to the other values. DatabaseNameFits stands apart and judges a name before it becomes a
// file value. Cyrillic literals pass through U before they meet the code under test.
TEST(CatalogueLine, IsBuiltExactlyByThePattern)
{
    // An empty PIN is still written, as PIN="", so each line carries the same four attributes in
    // the same order.
    EXPECT_EQ(CatalogueLine({U("Опись"), "", "3", "0"}),
              U("<База_данных файл=\"Опись\" PIN=\"\" способ=\"3\" сорт=\"0\">"));
    EXPECT_EQ(CatalogueLine({"..\\Docs\\a.xls", "xY", "1", "-1"}),
              U("<База_данных файл=\"..\\Docs\\a.xls\" PIN=\"xY\" способ=\"1\" сорт=\"-1\">"));
}

TEST(CatalogueLine, PutsAValueWithADoubleQuoteBetweenApostrophesSoThatItAndTheRestReadBack)
{
    // Only the file value holds a double quote, and only that value changes its delimiter; the
    // choice is made for each value, not for the whole line.
    const CatalogueEntry written{"../Do\"cs/a.xls", "xY", "3", "-1"};
    EXPECT_EQ(CatalogueLine(written),
              U("<База_данных файл='../Do\"cs/a.xls' PIN=\"xY\" способ=\"3\" сорт=\"-1\">"));
    CatalogueEntry read;
    ASSERT_TRUE(ReadEntry({CatalogueLine(written)}, 0, read));
    EXPECT_EQ(read.file, written.file);
    EXPECT_EQ(read.pin, written.pin);
    EXPECT_EQ(read.method, written.method);
    EXPECT_EQ(read.sort, written.sort);
}

TEST(ReadEntry, ReadsTheFourAttributesHoweverTheLineIsWritten)
{
    const TextList lines = {
        CatalogueLine({U("Склад"), "ab", "2", "3"}),
        U("<база_данных  сорт='3'   способ='2' pin='ab' ФАЙЛ='Склад'>"),
        U("<База_данных файл=\"Склад\" PIN=\"ab\" способ=\"2\">"),
        "not a catalogue line",
        "",
    };
    const CatalogueEntry expected{U("Склад"), "ab", "2", "3"};
    for (long i = 0; i < 2; ++i) {
        CatalogueEntry entry;
        ASSERT_TRUE(ReadEntry(lines, i, entry));
        EXPECT_EQ(entry.file, expected.file) << i;
        EXPECT_EQ(entry.pin, expected.pin) << i;
        EXPECT_EQ(entry.method, expected.method) << i;
        EXPECT_EQ(entry.sort, expected.sort) << i;
    }
    CatalogueEntry withoutSort;
    // A missing attribute reads as empty text and does not make the call fail.
    ASSERT_TRUE(ReadEntry(lines, 2, withoutSort));
    EXPECT_EQ(withoutSort.sort, "");
    for (long i = 3; i < 5; ++i) {
        // Prefilled with "x" to show that a line without the tag clears the fields. The true
        // result means only that the index lies in the list, not that an entry was found there.
        CatalogueEntry entry{"x", "x", "x", "x"};
        ASSERT_TRUE(ReadEntry(lines, i, entry));
        EXPECT_EQ(entry.file + entry.pin + entry.method + entry.sort, "") << i;
    }
}

TEST(ReadEntry, FailsOutsideTheListAndLeavesTheEntry)
{
    const TextList lines = {CatalogueLine({"a", "", "1", "0"})};
    // With one line in the list only index 0 is valid, so 1 is the first index past the end.
    for (long index : {-1L, 1L, 100L}) {
        CatalogueEntry entry{"keep", "", "", ""};
        EXPECT_FALSE(ReadEntry(lines, index, entry)) << index;
        EXPECT_EQ(entry.file, "keep");
    }
}

TEST(DisplayName, ShowsTheFileNameWithoutFolderOrExtension)
{
    const TextList lines = {
        CatalogueLine({U("Склад"), "", "1", "0"}),
        CatalogueLine({"..\\Docs\\a.xls", "", "3", "-1"}),
        CatalogueLine({"D:\\Data\\b.xls", "", "3", "-1"}),
        CatalogueLine({"/home/u/c.txt", "", "2", "0"}),
        "no tag here",
    };
    EXPECT_EQ(DisplayName(lines, 0), U("Склад"));
    EXPECT_EQ(DisplayName(lines, 1), "a");
    EXPECT_EQ(DisplayName(lines, 2), "b");
    EXPECT_EQ(DisplayName(lines, 3), "c");
    // A line without a tag and an index past the end both give an empty name, so the name alone
    // cannot tell them apart.
    EXPECT_EQ(DisplayName(lines, 4), "");
    EXPECT_EQ(DisplayName(lines, 5), "");
}

TEST(EntryPath, DerivesTheMainFileFromTheThreeForms)
{
    struct Case {
        const char* file;
        const char* method;
        const char* expected;
    };
    const Case cases[] = {
        {"Склад", "1", "/home/prog/Склад.txt"},
        {"Склад", "2", "/home/prog/Склад.txt"},
        {"Склад", "", "/home/prog/Склад.txt"},
        {"Склад", "3", "/home/prog/Склад.xml"},
        {"old.dat", "3", "/home/prog/old.dat"}, // an extension of its own is kept
        {"..\\Docs\\a.xls", "3", "/home/Docs\\a.xls"},
        {"../Docs/a.xls", "1", "/home/Docs/a.xls"},
        {".\\Sub\\c.txt", "3", "/home/prog/Sub\\c.txt"},
        {"D:\\Data\\b.xls", "3", "D:\\Data\\b.xls"},
        {"/data/b.xls", "1", "/data/b.xls"},
        {"", "1", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EntryPath(U(c.file), MethodOf(c.method), "/home/prog"), U(c.expected))
            << c.file << " " << c.method;
}

TEST(ListingLine, ShowsEverythingButThePin)
{
    const TextList lines = {
        CatalogueLine({U("Склад"), "Qz", "2", "1"}),
        CatalogueLine({"..\\Docs\\a.xls", "", "3", "-1"}),
        "junk",
    };
    EXPECT_EQ(ListingLine(lines, 0, U("/home/prog/Склад.txt")),
              U("Склад\t2\t1\tprotected\t/home/prog/Склад.txt"));
    EXPECT_EQ(ListingLine(lines, 1, "/home/Docs/a.xls"), "a\t3\t-1\topen\t/home/Docs/a.xls");
    EXPECT_EQ(ListingLine(lines, 2, ""), "\t\t\topen\t");
}

TEST(FindEntryNamed, ComparesStoredFileValuesBlindToCase)
{
    const TextList lines = {
        CatalogueLine({U("Склад"), "", "1", "0"}),
        CatalogueLine({"..\\Docs\\Opis.xls", "", "3", "-1"}),
        CatalogueLine({U("ёлка"), "", "1", "0"}),
    };
    EXPECT_EQ(FindEntryNamed(lines, U("склад"), -1), 0);
    EXPECT_EQ(FindEntryNamed(lines, U("СКЛАД"), 1), 0);
    EXPECT_EQ(FindEntryNamed(lines, U("склад"), 0), -1);
    // The shown name of a path entry never clashes.
    EXPECT_EQ(FindEntryNamed(lines, "Opis", -1), -1);
    // Ё and ё have no case of their own.
    EXPECT_EQ(FindEntryNamed(lines, U("Ёлка"), -1), -1);
    EXPECT_EQ(FindEntryNamed(lines, U("ЁЛКА"), -1), -1);
    EXPECT_EQ(FindEntryNamed(lines, U("ёЛКА"), -1), 2);
}

TEST(DatabaseNameFits, RefusesWhatCannotBeABareFileName)
{
    for (const char* name : {"Склад", "My base 2", "a-b_c (1)", "#1"})
        EXPECT_TRUE(DatabaseNameFits(U(name))) << name;
    // A dot is refused wherever it stands: EntryPath keeps an extension found in a bare name, so
    // "a.b" would not get the one of its method.
    for (const char* name :
         {"", "a.b", ".", "..", "x.", "a\\b", "a/b", "C:", "a*", "a?", "a\"b", "<a>", "a|b", "a\tb", "a\rb"})
        EXPECT_FALSE(DatabaseNameFits(U(name))) << name;
}

} // namespace
} // namespace tabulari
