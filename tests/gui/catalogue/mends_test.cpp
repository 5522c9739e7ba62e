// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The catalogue file when it cannot be written or read, and the lock against a second copy.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "core/text/paths.h"
#include "gui/catalogue/cataloguechecks.h"
#include "gui/support/storedcatalogue.h"
#include "platform/cataloguefile.h"
#include "platform/cataloguelock.h"
#include "testing/nooverride.h"
#include "testing/windowtest.h"

namespace tabulari {
namespace {

using CatalogueFileTrouble = WindowTest;

std::function<int(QWidget*)> AddNamed(const char* name)
{
    return [=](QWidget* window) {
        auto* dialog = dynamic_cast<DatabaseDialog*>(window);
        dialog->Controls().nameEdit->setText(QString::fromUtf8(name));
        dialog->Controls().okButton->click();
        return 0;
    };
}

// A folder stands where the catalogue file would be.
Text Unwritten(const Text& path)
{
    return U("Не удалось записать файл \"") + path + U("\": это папка, а не файл.");
}

TEST_F(CatalogueFileTrouble, AnUnwritableCatalogueIsReportedAndMemoryKeepsTheChange)
{
    CatalogueWindow& form = Start();
    // A folder now stands where the catalogue file was: no write can replace it.
    ASSERT_TRUE(QFile::remove(NativeOf("Tabulari.txt")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("Tabulari.txt"));
    responder.AnswerModal(AddNamed("Склад"));
    form.Controls().addButton->click();

    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(responder.infos[0].text, Unwritten(PathOf("Tabulari.txt")));
    EXPECT_EQ(program.catalogue.catalogueLines, (TextList{CatalogueLine({U("Склад"), "", "1", "0"})}));
    EXPECT_EQ(form.Controls().databaseList->count(), 1);
    EXPECT_TRUE(Exists(U("Склад.txt")));
}

TEST_F(CatalogueFileTrouble, ACatalogueThatCannotBeCreatedIsReported)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("Tabulari.txt"));
    CatalogueWindow& form = Start();
    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(responder.infos[0].text, Unwritten(PathOf("Tabulari.txt")));
    EXPECT_EQ(form.Controls().databaseList->count(), 0);
    EXPECT_EQ(form.height(), 86);
}

TEST_F(CatalogueFileTrouble, AnUnreadableCatalogueIsSetAsideBeforeTheFirstWrite)
{
    const std::string old =
        CatalogueLine({"a", "", "1", "0"}) + "\r\n" + CatalogueLine({"b", "", "2", "0"}) + "\r\n";
    Write("Tabulari.txt", old);
    QFile::setPermissions(NativeOf("Tabulari.txt"), {});
    {
        const NoPermissionOverride asUser;
        Start();
    }
    QFile::setPermissions(NativeOf("Tabulari.txt"), QFile::ReadOwner | QFile::WriteOwner);
    CatalogueWindow& form = forms->catalogueWindow;

    const Text aside = program.catalogue.setAsidePath;
    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(responder.infos[0].text,
              U("Не удалось прочитать каталог \"") + PathOf("Tabulari.txt") +
                  U("\"!\rСписок баз данных пуст. При первом изменении списка этот файл "
                    "будет сохранен как \"") +
                  aside + "\".");
    EXPECT_EQ(FolderOf(aside), folder);
    EXPECT_EQ(FileNameOf(aside).rfind("Tabulari.unreadable-", 0), 0u) << aside;
    EXPECT_EQ(form.Controls().databaseList->count(), 0);
    EXPECT_EQ(Bytes("Tabulari.txt"), old); // starting writes nothing over it

    responder.AnswerModal(AddNamed("c"));
    responder.AnswerModal(AddNamed("d"));
    form.Controls().addButton->click();
    form.Controls().addButton->click();
    EXPECT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(Bytes(FileNameOf(aside)), old);
    EXPECT_EQ(Bytes("Tabulari.txt"),
              CatalogueLine({"c", "", "1", "0"}) + "\r\n" + CatalogueLine({"d", "", "1", "0"}) + "\r\n");
}

TEST_F(CatalogueFileTrouble, ASecondCopyOverTheSameFolderIsToldAndStops)
{
    // Held until the end of the test, so the second lock below meets one that is still in force.
    const CatalogueLock first(folder);
    ASSERT_FALSE(first.HeldElsewhere());
    EXPECT_FALSE(CatalogueInUse(first, CataloguePathIn(folder)));
    EXPECT_TRUE(responder.infos.empty());

    // Both locks live in one process, and the second must still report the folder as held
    // elsewhere.
    const CatalogueLock second(folder);
    EXPECT_TRUE(second.HeldElsewhere());
    EXPECT_TRUE(CatalogueInUse(second, CataloguePathIn(folder)));
    ASSERT_EQ(responder.infos.size(), 1u);
    EXPECT_EQ(responder.infos[0].text,
              U("Каталог \"") + PathOf("Tabulari.txt") +
                  U("\" уже открыт другой копией программы!\rЭта копия будет закрыта."));
}

} // namespace
} // namespace tabulari
