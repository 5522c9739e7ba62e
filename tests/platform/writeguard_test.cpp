// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/writeguard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

#include "core/catalogue/catalogue.h"
#include "platform/filereading.h"
#include "platform/program.h"
#include "platform/qtext.h"
#include "platform/safewrite.h"
#include "platform/tablestore.h"
#include "testing/cyrillic.h"
#include "testing/nooverride.h"
#include "testing/tabletestutil.h"

namespace tabulari {
namespace {

// Checks which paths WriteGuard lets a table be written to and why it refuses the others. The
// fixture lays out a program folder with a catalogue, files of its databases and a few bystanders;
// guards are then made from the catalogue's lines or from the catalogue on disk. The first tests
// ask the guard directly about column files, main files and other targets, spelled in different
// ways or reached through links. The later ones go through WriteTable and check that a refusal
// leaves the disk as it was. Refusals are compared by name, so that a failed check prints a word
// and not a number.
const char* Name(WriteRefusal refusal)
{
    switch (refusal) {
    case WriteRefusal::None:
        return "None";
    case WriteRefusal::WildcardName:
        return "WildcardName";
    case WriteRefusal::OutsideFolder:
        return "OutsideFolder";
    case WriteRefusal::Catalogue:
        return "Catalogue";
    case WriteRefusal::CatalogueLock:
        return "CatalogueLock";
    case WriteRefusal::ReplacementRecord:
        return "ReplacementRecord";
    case WriteRefusal::Program:
        return "Program";
    case WriteRefusal::OtherDatabase:
        return "OtherDatabase";
    case WriteRefusal::OtherDatabaseColumn:
        return "OtherDatabaseColumn";
    case WriteRefusal::OwnMainFile:
        return "OwnMainFile";
    case WriteRefusal::OtherColumn:
        return "OtherColumn";
    }
    // Reached only by a value outside the listed ones. The switch has no default, so a compiler
    // that warns about unhandled enumerators can point out a new one.
    return "?";
}

// A program folder "Prog" one level inside the test's own folder, so that a file the guard lets through
// lands in the test's folder; beside it "Docs" with a workbook of the catalogue.
class WriteGuardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir_.path()).mkpath("Prog/sub"));
        ASSERT_TRUE(QDir(dir_.path()).mkpath("Docs"));
        folder_ = FromQString(dir_.filePath("Prog"));
        SetProgramFolder(folder_);
        // The order counts: tests pass 0 to mean the entry of Контакты. The main file of Склад is
        // listed here but not created, so unless a test makes it, the guard can know it only by
        // its name.
        catalogue_ = {CatalogueLine({W("Контакты"), "", "1", "0"}),
                      CatalogueLine({"..\\Docs\\a.xls", "", "3", "-1"}),
                      CatalogueLine({W("Склад"), "", "2", "0"})};
        ASSERT_TRUE(SaveLines(catalogue_, In("Tabulari.txt")));
        // This header is what ties к0.txt to Контакты: the catalogue itself does not mention the
        // column file.
        ASSERT_TRUE(SaveLines(TextList{HeaderLine(W("Имя"), W("к0.txt"), "200")}, In(W("Контакты.txt"))));
        // Each file holds a single "x", so a later test can tell whether something was written
        // over it. other.txt belongs to no database and serves as the file that may be replaced.
        for (const Text& name :
             {W("к0.txt"), Text("tabulari-cli"), Text("Tabulari.txt.lock"), Text("other.txt")})
            ASSERT_TRUE(SaveLines(TextList{"x"}, In(name)));
        ASSERT_TRUE(SaveLines(TextList{"x"}, folder_ + "/../Docs/a.xls"));
    }
    // The program folder is set outside the fixture, so it is cleared before the temporary folder
    // goes away.
    void TearDown() override { SetProgramFolder(""); }

    Text In(const Text& name) const { return folder_ + "/" + name; }

    QTemporaryDir dir_;
    Text folder_;
    // The same lines as in Tabulari.txt, kept to make guards without reading the disk and to check
    // that the file has not changed.
    TextList catalogue_;
};

TEST_F(WriteGuardTest, ColumnFilesAreComparedWhereTheyLeadNotAsTyped)
{
    const WriteGuard guard(folder_, catalogue_, -1);
    // The table already holds two column files, one of them written with a backslash, so that
    // sub/B.txt has to match it across both separator and case.
    const Table table = MakeTable({"a", "b"}, {}, {}, {"a.txt", "sub\\b.txt"});
    struct Case {
        Text file;
        int column;
        WriteRefusal refusal;
    };
    // The number is the column that asks for the file, or -1 for none of the existing ones. Column
    // 0 may keep its own a.txt, but for column 1 "./sub/../a.txt" comes down to the same a.txt and
    // is refused as another column's. "./tabulari" is refused although the fixture creates no such
    // file, so that rule can't depend on the file being there.
    const Case cases[] = {
        {"new.txt", -1, WriteRefusal::None},
        {"a.txt", 0, WriteRefusal::None},
        {"other.txt", -1, WriteRefusal::None},
        {"A.TXT", -1, WriteRefusal::OtherColumn},
        {"sub/B.txt", 0, WriteRefusal::OtherColumn},
        {"./sub/../a.txt", 1, WriteRefusal::OtherColumn},
        {"Tabulari.txt", -1, WriteRefusal::Catalogue},
        {"./Tabulari.txt", -1, WriteRefusal::Catalogue},
        {".\\TABULARI.TXT", -1, WriteRefusal::Catalogue},
        {"sub/../tabulari.txt", -1, WriteRefusal::Catalogue},
        {"Tabulari.txt.lock", -1, WriteRefusal::CatalogueLock},
        {"Tabulari.txt.writing", -1, WriteRefusal::ReplacementRecord},
        {"./tabulari.txt.REPLACING", -1, WriteRefusal::ReplacementRecord},
        {"sub/../Tabulari.txt.undoing", 0, WriteRefusal::ReplacementRecord},
        {"tabulari-cli", -1, WriteRefusal::Program},
        {"./tabulari", -1, WriteRefusal::Program},
        {"db.txt", -1, WriteRefusal::OwnMainFile},
        {"./DB.txt", 0, WriteRefusal::OwnMainFile},
        {W("Контакты.txt"), -1, WriteRefusal::OtherDatabase},
        {W("склад.TXT"), -1, WriteRefusal::OtherDatabase},
        {W("./К0.txt"), -1, WriteRefusal::OtherDatabaseColumn},
        {"../a.txt", -1, WriteRefusal::OutsideFolder},
        {"/p/x.txt", -1, WriteRefusal::OutsideFolder},
        {W("цены?.txt"), -1, WriteRefusal::WildcardName},
        {"*.txt", -1, WriteRefusal::WildcardName},
    };
    for (const Case& c : cases) {
        // db.txt stands for the table's own main file, which is why "db.txt" and "./DB.txt" are
        // refused as OwnMainFile. The column's name is passed as typed, relative to the program
        // folder.
        const WriteCheck check = guard.CheckColumnFile(table, c.column, c.file, In("db.txt"));
        EXPECT_STREQ(Name(check.refusal), Name(c.refusal)) << c.file;
    }
}

TEST_F(WriteGuardTest, EveryColumnFileIsMatchedWithTheFirstOtherColumnAtTheSamePlace)
{
    ASSERT_TRUE(SaveLines(TextList{"x"}, In("b.txt")));
    ASSERT_TRUE(QFile::link(ToQString(In("b.txt")), ToQString(In("link.txt"))));
    // The program's own saves find a file blind to case: these two are made as the system makes them.
    for (const char* name : {"c.txt", "C.txt"}) {
        // This needs a file system that tells case apart. On one that doesn't, the second open
        // would empty the first file and both columns would share it.
        QFile file(ToQString(In(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(name) > 0);
    }
    const WriteGuard guard(folder_, catalogue_, -1);
    // Missing files meet by their names blind to case; files on disk by being one file, so two files whose
    // names differ only in case are two.
    const Table table =
        MakeTable({"n0", "n1", "n2", "n3", "n4", "n5", "n6", "n7"}, {}, {},
                  {"a.txt", "b.txt", "A.TXT", "link.txt", "c.txt", "C.txt", "sub/../a.txt", ""});
    const std::vector<WriteCheck> checks = guard.CheckColumnFiles(table, In("db.txt"));
    // The holder is the first other column at the same place, counted from the left. n0 (a.txt)
    // skips itself and finds n2 (A.TXT), while n2 and n6 both find n0. n1 and n3 meet through the
    // link. n4 and n5 are separate files on disk, and n7 names no file, so these three have no
    // holder.
    const TextList holders = {"n2", "n3", "n0", "n1", "", "", "n0", ""};
    // Has to stop the test on a mismatch, since the loop below uses one index for both lists.
    ASSERT_EQ(checks.size(), holders.size());
    for (std::size_t column = 0; column < checks.size(); ++column) {
        const bool clash = !holders[column].empty();
        EXPECT_STREQ(Name(checks[column].refusal),
                     Name(clash ? WriteRefusal::OtherColumn : WriteRefusal::None))
            << column;
        EXPECT_EQ(checks[column].holder, holders[column]) << column;
    }
}

TEST_F(WriteGuardTest, MainFilesOfOtherDatabasesAreKnownUnderAnyForm)
{
    const WriteGuard guard(folder_, catalogue_, -1);
    struct Case {
        Text path;
        WriteRefusal refusal;
        Text holder;
    };
    // The holder is the name of the database that owns the file; for an entry given as a path it
    // is the file name without folder and extension, so "..\Docs\a.xls" gives "a". The extension
    // still counts in the comparison: Склад.txt is taken, Склад.xml is free. Refusals that concern
    // no database leave the holder empty.
    const Case cases[] = {
        {folder_ + "/../Docs/a.xls", WriteRefusal::OtherDatabase, "a"},
        {folder_ + "\\..\\Docs\\A.XLS", WriteRefusal::OtherDatabase, "a"},
        {FromQString(dir_.filePath("Docs/a.xls")), WriteRefusal::OtherDatabase, "a"},
        {In(W("КОНТАКТЫ.txt")), WriteRefusal::OtherDatabase, W("Контакты")},
        {In(W("Склад.txt")), WriteRefusal::OtherDatabase, W("Склад")},
        {In(W("к0.txt")), WriteRefusal::OtherDatabaseColumn, W("Контакты")},
        {In("Tabulari.txt"), WriteRefusal::Catalogue, ""},
        {In("other.txt"), WriteRefusal::None, ""},
        {In(W("Склад.xml")), WriteRefusal::None, ""},
        {In("a?.xml"), WriteRefusal::WildcardName, ""},
    };
    for (const Case& c : cases) {
        const WriteCheck check = guard.CheckTarget(c.path);
        EXPECT_STREQ(Name(check.refusal), Name(c.refusal)) << c.path;
        EXPECT_EQ(check.holder, c.holder) << c.path;
    }
}

TEST_F(WriteGuardTest, TheTableBeingWrittenIsNotAnotherDatabase)
{
    const Text contacts = In(W("Контакты.txt"));
    // With entry 0 named as the one being written, its main file and its column file к0.txt both
    // stop counting as another database's.
    EXPECT_FALSE(WriteGuard(folder_, catalogue_, 0).CheckTarget(contacts).Refused());
    EXPECT_FALSE(WriteGuard(folder_, catalogue_, 0).CheckTarget(In(W("к0.txt"))).Refused());
    // Here the entry is found from the main file's path, blind to case. The guard is optional and
    // is taken without a check, which relies on the fixture having written a readable catalogue.
    const WriteGuard fromDisk = *WriteGuard::FromCatalogueFile(folder_, In(W("КОНТАКТЫ.TXT"))).guard;
    EXPECT_FALSE(fromDisk.CheckTarget(contacts).Refused());
    EXPECT_EQ(fromDisk.CheckTarget(In(W("Склад.txt"))).refusal, WriteRefusal::OtherDatabase);
    // Written again in place, a database's own main file passes even when another entry names it too.
    EXPECT_FALSE(WriteGuard(folder_, catalogue_, -1).CheckMainFile(contacts).Refused());
    // CheckMainFile is lenient only about databases: the catalogue stays refused, even with a
    // different case and a leading "./".
    EXPECT_EQ(WriteGuard(folder_, catalogue_, -1).CheckMainFile(In("./tabulari.TXT")).refusal,
              WriteRefusal::Catalogue);
}

// A link is the file it leads to: symbolic or hard, to the catalogue, to another database's main file or
// column file, it is refused like that file, as a target, a main file or a column file.
TEST_F(WriteGuardTest, LinksAreRefusedLikeTheFilesTheyLeadTo)
{
    // A hard link needs an existing file, and the fixture does not create this one. It is left
    // empty so that anything written through a link would show at the end.
    ASSERT_TRUE(SaveLines(TextList{}, In(W("Склад.txt"))));
    // A hard link has no target path to follow: both names are equal entries for one file. Only
    // comparing the files themselves can reveal it, not comparing paths.
    const auto hardLink = [&](const Text& to, const Text& name) {
        ASSERT_EQ(::link(QFile::encodeName(ToQString(In(to))).constData(),
                         QFile::encodeName(ToQString(In(name))).constData()),
                  0)
            << name;
    };
    const auto symbolicLink = [&](const Text& to, const Text& name) {
        ASSERT_TRUE(QFile::link(ToQString(In(to)), ToQString(In(name)))) << name;
    };
    hardLink("Tabulari.txt", "hard-catalogue.txt");
    hardLink(W("Склад.txt"), "hard-stock.txt");
    hardLink(W("к0.txt"), "hard-column.txt");
    symbolicLink(W("Склад.txt"), "soft-stock.xml");
    symbolicLink(W("к0.txt"), "soft-column.txt");
    const WriteGuard guard(folder_, catalogue_, -1);
    const struct {
        Text name;
        WriteRefusal refusal;
    } cases[] = {
        {"hard-catalogue.txt", WriteRefusal::Catalogue},
        {"hard-stock.txt", WriteRefusal::OtherDatabase},
        {"soft-stock.xml", WriteRefusal::OtherDatabase},
        {"hard-column.txt", WriteRefusal::OtherDatabaseColumn},
        {"soft-column.txt", WriteRefusal::OtherDatabaseColumn},
    };
    const Table table = MakeTable({"c"}, {{"1"}});
    for (const auto& c : cases) {
        EXPECT_STREQ(Name(guard.CheckTarget(In(c.name)).refusal), Name(c.refusal)) << c.name;
        // The previous test shows CheckMainFile passing a database's main file under the path its
        // entry gives; reached through a link with another name, the same file is refused.
        EXPECT_STREQ(Name(guard.CheckMainFile(In(c.name)).refusal), Name(c.refusal)) << c.name;
        // A column file goes in by its bare name, while the two checks above take full paths.
        EXPECT_STREQ(Name(guard.CheckColumnFile(table, 0, c.name, In("t.txt")).refusal), Name(c.refusal))
            << c.name;
    }
    // A database written through such a link writes nothing over the other.
    Table stock = MakeTable({"c"}, {{"1"}});
    OpenDatabase database;
    database.method = StorageMethod::Workbook;
    database.tablePath = In("soft-stock.xml");
    // The guard is handed over explicitly, and the refused main file comes back in the list of
    // files not written.
    EXPECT_EQ(WriteTable(stock, database, "t", guard), TextList{database.tablePath});
    TextList lines;
    ASSERT_TRUE(LoadLines(lines, In(W("Склад.txt"))));
    EXPECT_EQ(lines, TextList{});
}

TEST_F(WriteGuardTest, ReplacingAskedOnlyForAnExistingFileThatIsNotTheTablesOwn)
{
    // Both paths are compared by where they lead: OTHER.txt is the table's own other.txt, so
    // nothing is replaced. An empty second path means there is no own file to exclude, and a
    // missing target has nothing to lose.
    EXPECT_TRUE(ReplacesAnotherFile(In("other.txt"), In("db.txt")));
    EXPECT_TRUE(ReplacesAnotherFile(In("./sub/../other.txt"), ""));
    EXPECT_FALSE(ReplacesAnotherFile(In("other.txt"), In("OTHER.txt")));
    EXPECT_FALSE(ReplacesAnotherFile(In("missing.txt"), In("db.txt")));
}

// A header read from disk may name any file: the guard keeps every column whose file holds something
// else from being written, and names each; the table is then not written at all.
TEST_F(WriteGuardTest, WriteTableLeavesFilesNamedByAHeaderThatHoldSomethingElse)
{
    const QByteArray catalogueBefore = [&] {
        QFile file(ToQString(In("Tabulari.txt")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // Only ok.txt is acceptable here. The others meet the catalogue, its lock, the table's own
    // main file, each other (the twins), the program, and the column file of Контакты under
    // another case.
    Table table = MakeTable({"cat", "lock", "main", "twin1", "twin2", "ok", "cli", "other"},
                            {{"1", "2", "3", "4", "5", "6", "7", "8"}}, {},
                            {"./Tabulari.txt", "tabulari.txt.LOCK", "t.txt", "twin.txt", "./TWIN.txt",
                             "ok.txt", "tabulari-cli", W("К0.txt")});
    OpenDatabase database;
    database.method = StorageMethod::ColumnFiles;
    database.tablePath = In("t.txt");
    const TextList unwritten = WriteTable(table, database, "t");
    // Files are named as the header spells them, in column order. Both twins are listed, not just
    // the second. ok.txt is not, although it isn't written either: the list tells what was
    // refused, not all that was left out.
    EXPECT_EQ(unwritten, (TextList{"./Tabulari.txt", "tabulari.txt.LOCK", "t.txt", "twin.txt", "./TWIN.txt",
                                   "tabulari-cli", W("К0.txt")}));
    QFile catalogue(ToQString(In("Tabulari.txt")));
    ASSERT_TRUE(catalogue.open(QIODevice::ReadOnly));
    EXPECT_EQ(catalogue.readAll(), catalogueBefore);
    TextList lines;
    for (const Text& name : {Text("Tabulari.txt.lock"), Text("tabulari-cli"), W("к0.txt")}) {
        ASSERT_TRUE(LoadLines(lines, In(name)));
        EXPECT_EQ(lines, TextList{"x"}) << name;
    }
    EXPECT_FALSE(FileFound(In("twin.txt")));
    // A refused column keeps the table's other files from being written: they stay one version.
    EXPECT_FALSE(FileFound(In("ok.txt")));
    EXPECT_FALSE(FileFound(In("t.txt")));
}

// A catalogue that is there but cannot be read hides whose files the other databases hold: no guard is
// made from it, and the table is not written.
TEST_F(WriteGuardTest, NothingIsWrittenWhenTheCatalogueCannotBeRead)
{
    QFile::setPermissions(ToQString(In("Tabulari.txt")), {});
    // Permission bits alone don't keep a process running as root from opening a file.
    const NoPermissionOverride asUser;
    const CatalogueGuard fromDisk = WriteGuard::FromCatalogueFile(folder_, "");
    // No guard at all, and not one with an empty catalogue: that one would know of no other
    // database and let their files be overwritten.
    EXPECT_FALSE(fromDisk.guard.has_value());
    EXPECT_EQ(fromDisk.catalogueRead.Problem(), FileProblem::NoPermission);
    Table table = MakeTable({"a"}, {{"1"}}, {}, {"a.txt"});
    OpenDatabase database;
    database.method = StorageMethod::TagLines;
    database.tablePath = In("new.txt");
    // new.txt lies in the program folder and belongs to no database, so the unreadable catalogue
    // is the only thing that can stop this write. No guard is passed in, so WriteTable has to find
    // that out by itself.
    EXPECT_EQ(WriteTable(table, database, "t"), TextList{database.tablePath});
    EXPECT_FALSE(FileFound(In("new.txt")));
}

TEST_F(WriteGuardTest, WriteTableNeverPutsATableOverTheCatalogue)
{
    const QByteArray before = QByteArray("x\r\n");
    for (const StorageMethod method : kEveryMethod) {
        // Adds the method to the message of a failed check, which would otherwise not show which
        // round of the loop it came from.
        SCOPED_TRACE(MethodText(method));
        Table table = MakeTable({"a"}, {{"1"}}, {}, {"a.txt"});
        OpenDatabase database;
        database.method = method;
        // Leads to Tabulari.txt by way of a subfolder and in another case, so comparing the paths
        // as typed would miss it.
        database.tablePath = folder_ + "/sub/../TABULARI.txt";
        EXPECT_EQ(WriteTable(table, database, "t"), TextList{database.tablePath});
        TextList lines;
        ASSERT_TRUE(LoadLines(lines, In("Tabulari.txt")));
        EXPECT_EQ(lines, catalogue_);
        // With the main file refused, the column file must not appear either, including for the
        // method that keeps its cells in column files.
        EXPECT_FALSE(FileFound(In("a.txt")));
    }
}

} // namespace
} // namespace tabulari
