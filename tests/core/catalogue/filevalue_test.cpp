// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The файл values that registering a file and renaming a database store.
#include <gtest/gtest.h>

#include "core/catalogue/catalogue.h"
#include "core/text/cp1251.h"
#include "testing/utf8text.h"

namespace tabulari {
namespace {

const Text Program = "/home/u/Prog/tabulari";
const Text Folder = "/home/u/Prog";

TEST(StoredFileValue, KeepsWhatFindsTheFileAgain)
{
    struct Case {
        const char* path;
        const char* method;
        const char* value;
    };
    const Case cases[] = {
        {"/home/u/Docs/Прайс.xml", "3", "../Docs/Прайс.xml"},
        {"/home/u/Prog/Sub/b.XLS", "3", "./Sub/b.XLS"},
        {"/srv/c.csv", "1", "../../../srv/c.csv"},
        // In the program folder: the bare name when the method's extension finds the file again...
        {"/home/u/Prog/Склад.txt", "1", "Склад"},
        {"/home/u/Prog/Склад.txt", "2", "Склад"},
        {"/home/u/Prog/Опись.xml", "3", "Опись"},
        // ...and the extension kept where it would not.
        {"/home/u/Prog/a.csv", "1", "a.csv"},
        {"/home/u/Prog/a.xls", "3", "a.xls"},
        {"/home/u/Prog/a.txt", "3", "a.txt"},
        {"/home/u/Prog/a.xml", "1", "a.xml"},
        {"/home/u/Prog/a.TXT", "1", "a.TXT"},
        {"/home/u/Prog/my.data.txt", "1", "my.data.txt"},
        {"/home/u/Prog/.hidden.txt", "2", ".hidden.txt"},
        {"/home/u/Prog/README", "1", "./README"},
    };
    for (const Case& c : cases) {
        const Text value = StoredFileValue(U(c.path), MethodOf(c.method), Program);
        EXPECT_EQ(value, U(c.value)) << c.path << " " << c.method;
        EXPECT_EQ(EntryPath(value, MethodOf(c.method), Folder), U(c.path)) << c.path << " " << c.method;
    }
}

// Save as stores the same value as registering: a bare name only where it leads back to the file, and in the
// program folder a name with its extension where the method's own would lead elsewhere.
TEST(StoredFileValue, SaveAsBareNameOnlyWhereItLeadsBackToTheFile)
{
    struct Case {
        Text path, method, value;
    };
    const Case cases[] = {
        {"/p/new.txt", "1", "new"},
        {"/p/new.txt", "2", "new"},
        {"/p/new.xml", "3", "new"},
        {"/p/sub/new.txt", "1", "./sub/new.txt"},
        {"/q/new.txt", "1", "../q/new.txt"},
        // A bare name would lead to new.txt or new.xml instead of the file saved.
        {"/p/new.xls", "3", "new.xls"},
        {"/p/new.txt", "3", "new.txt"},
        {"/p/new", "1", "./new"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StoredFileValue(c.path, MethodOf(c.method), "/p/tabulari"), c.value) << c.path;
        EXPECT_EQ(EntryPath(c.value, MethodOf(c.method), "/p"), c.path) << c.path;
    }
}

// What save as stores keeps the file's extension through a later rename, as a registered file's does.
TEST(RenamedFileValue, KeepsTheExtensionASaveAsStored)
{
    const Text stored = StoredFileValue("/p/new.dat", StorageMethod::ColumnFiles, "/p/tabulari");
    EXPECT_EQ(RenamedFileValue(stored, StorageMethod::ColumnFiles, "other", "/p"), "other.dat");
}

TEST(RenamedFileValue, KeepsFolderAndExtensionOfAValueThatHasThem)
{
    struct Case {
        const char* file;
        const char* method;
        const char* value;
    };
    const Case cases[] = {
        {"Склад", "1", "Новая"},
        {"Склад", "3", "Новая"},
        {"..\\Docs\\Old.xls", "3", "..\\Docs\\Новая.xls"},
        {"../Docs/Old.xls", "1", "../Docs/Новая.xls"},
        {"./Sub/old.name.txt", "2", "./Sub/Новая.txt"},
        {"..\\Docs\\Old", "1", "..\\Docs\\Новая"},
        {"/srv/data/b.xls", "3", "/srv/data/Новая.xls"},
        {"D:\\Data\\b.xls", "3", "D:\\Data\\Новая.xls"},
        // In the program folder: a name registered with its extension keeps it...
        {"a.csv", "1", "Новая.csv"},
        {"a.txt", "3", "Новая.txt"},
        // ...a value starting with a dot becomes a bare name there.
        {".\\a.xls", "3", "Новая"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RenamedFileValue(U(c.file), MethodOf(c.method), U("Новая"), Folder), U(c.value)) << c.file;
}

} // namespace
} // namespace tabulari
