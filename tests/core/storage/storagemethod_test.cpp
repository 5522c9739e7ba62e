// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/storagemethod.h"

#include <gtest/gtest.h>

namespace tabulari {
namespace {

// Table-driven checks of how a storage method is read from a text, written back as one and guessed
// from a file name. The tests list inputs with their expected results and walk them in a loop that
// prints the input on failure; the writing test compares its three numbers directly. They share
// nothing but these three constants.
constexpr StorageMethod kColumnFiles = StorageMethod::ColumnFiles;
constexpr StorageMethod kTagLines = StorageMethod::TagLines;
constexpr StorageMethod kWorkbook = StorageMethod::Workbook;

TEST(StorageMethod, TextsReadAsTheMethodTheyName)
{
    struct Case {
        const char* text;
        StorageMethod method;
    };
    const Case cases[] = {
        {"1", kColumnFiles},
        {"2", kTagLines},
        {"3", kWorkbook},
        // Only the exact texts "2" and "3" name those methods; any other text is one file per column.
        {"", kColumnFiles},
        {"0", kColumnFiles},
        {"4", kColumnFiles},
        {" 2", kColumnFiles},
        {"3 ", kColumnFiles},
        {"03", kColumnFiles},
        {"two", kColumnFiles},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MethodOf(c.text), c.method) << "\"" << c.text << "\"";
}

TEST(StorageMethod, EachMethodIsWrittenAsItsNumber)
{
    EXPECT_EQ(MethodText(kColumnFiles), "1");
    EXPECT_EQ(MethodText(kTagLines), "2");
    EXPECT_EQ(MethodText(kWorkbook), "3");
}

TEST(StorageMethod, AStoredTextIsKeptWhileItReadsAsTheMethod)
{
    struct Case {
        const char* stored;
        StorageMethod method;
        const char* kept;
    };
    // A stored text is kept if it already reads as the wanted method, so "" and "0" survive for
    // column files. Otherwise the method's own number replaces it: "" reads as method 1, so
    // wanting method 2 gives "2".
    const Case cases[] = {
        {"1", kColumnFiles, "1"}, {"", kColumnFiles, ""},   {"0", kColumnFiles, "0"},
        {"2", kTagLines, "2"},    {"3", kWorkbook, "3"},    {"", kTagLines, "2"},
        {"x", kWorkbook, "3"},    {"2", kColumnFiles, "1"}, {"3", kTagLines, "2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeptMethodText(c.method, c.stored), c.kept) << "\"" << c.stored << "\"";
}

TEST(StorageMethod, TheExtensionGuessesTheWorkbookInAnyLetterCase)
{
    struct Case {
        const char* path;
        StorageMethod method;
    };
    // The whole last extension decides: "a.xlsx" is no workbook, nor is "xml" without a dot, nor
    // "/d.xml/a", where the dot belongs to a folder.
    const Case cases[] = {
        {"a.xml", kWorkbook},    {"/d/b.XLS", kWorkbook},    {"..\\c.Xml", kWorkbook},
        {"a.txt", kColumnFiles}, {"a.csv", kColumnFiles},    {"a.xlsx", kColumnFiles},
        {"xml", kColumnFiles},   {"/d.xml/a", kColumnFiles}, {"", kColumnFiles},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MethodForFileName(c.path), c.method) << c.path;
}

} // namespace
} // namespace tabulari
