// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/cataloguefile.h"
#include "platform/qtext.h"
#include "testing/nooverride.h"

namespace tabulari {
namespace {

// Gives each test a temporary folder and an empty Catalogue of its own, so the functions under
// test meet only what the test wrote. ReadCatalogue and LoadCatalogue are told the folder;
// SaveCatalogue gets the catalogue alone, so the tests load before they save.
class CatalogueFile : public ::testing::Test
{
protected:
    void Write(const QByteArray& bytes)
    {
        QFile file(dir.filePath("Tabulari.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Must stay above folder, which is initialised from its path: members are built in the order
    // of their declaration.
    QTemporaryDir dir;
    Text folder = FromQString(dir.path());
    Catalogue catalogue;
};

TEST_F(CatalogueFile, ReadingAloneCreatesNothing)
{
    EXPECT_TRUE(ReadCatalogue(catalogue, folder));
    EXPECT_TRUE(catalogue.catalogueLines.empty());
    EXPECT_EQ(catalogue.cataloguePath, folder + "/Tabulari.txt");
    EXPECT_FALSE(QFile::exists(dir.filePath("Tabulari.txt")));

    // Mixes a CRLF, a bare LF and a last line without an ending. Each gives one line, and no empty
    // line follows the last.
    Write("a\r\nb\nc");
    EXPECT_TRUE(ReadCatalogue(catalogue, folder));
    EXPECT_EQ(catalogue.catalogueLines, (TextList{"a", "b", "c"}));
}

TEST_F(CatalogueFile, LoadingCreatesAMissingFileEmpty)
{
    EXPECT_EQ(LoadCatalogue(catalogue, folder), CatalogueLoad::Read);
    EXPECT_EQ(QFile(dir.filePath("Tabulari.txt")).size(), 0);
    // It will hold every password: made for its owner only, and so it stays when written.
    EXPECT_EQ(QFile::permissions(dir.filePath("Tabulari.txt")),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_TRUE(catalogue.setAsidePath.empty());

    catalogue.catalogueLines = {"x", "y"};
    ASSERT_TRUE(SaveCatalogue(catalogue));
    QFile file(dir.filePath("Tabulari.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "x\r\ny\r\n");
    EXPECT_EQ(QFile::permissions(dir.filePath("Tabulari.txt")) & 0x0077, 0u);
}

TEST_F(CatalogueFile, AnUnreadableFileIsKeptAndNeverOverwritten)
{
    Write("old\r\n");
    QFile::setPermissions(dir.filePath("Tabulari.txt"), {});
    const NoPermissionOverride asUser;
    // A catalogue of its own, so this read leaves no trace in the one that is loaded next.
    Catalogue peek;
    EXPECT_FALSE(ReadCatalogue(peek, folder));
    ASSERT_EQ(LoadCatalogue(catalogue, folder), CatalogueLoad::Unreadable);
    EXPECT_TRUE(catalogue.catalogueLines.empty());
    ASSERT_FALSE(catalogue.setAsidePath.empty());

    // When the file cannot be moved aside, nothing is written over it either.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    catalogue.catalogueLines = {"new"};
    EXPECT_FALSE(SaveCatalogue(catalogue));
    // The folder needs its write bit back before the temporary folder can be emptied. The old text
    // is then found under its first name, so loading had only chosen a path to set it aside and
    // moved nothing.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(dir.filePath("Tabulari.txt"), QFile::ReadOwner | QFile::WriteOwner);
    QFile kept(dir.filePath("Tabulari.txt"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "old\r\n");
}

} // namespace
} // namespace tabulari
