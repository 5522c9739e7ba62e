// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Window tests of the operations on one database: a program folder "Prog" with room beside it for files
// that lie elsewhere, a catalogue written before start, and the new-database dialog answered as a user would.
#pragma once

#include <functional>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "core/catalogue/catalogue.h"
#include "core/catalogue/scramble.h"
#include "core/storage/tablefile.h"
#include "platform/filereading.h"
#include "platform/tablestore.h"
#include "testing/windowtest.h"

namespace tabulari {

// What the new-database dialog showed when it came up.
struct DialogShown {
    QString label1, label2, label3;
    QString name, password, passwordAgain;
    bool nameEnabled = false;
    bool passwordsEnabled = false;
    int method = 0;
};

// Fills the new-database dialog and presses "OK" (or "Отмена"); a null text leaves its field as shown.
inline std::function<int(QWidget*)> Answer(const char* name, const char* password, const char* again,
                                           int method, DialogShown* shown = nullptr, bool ok = true)
{
    return [=](QWidget* window) {
        auto* dialog = dynamic_cast<DatabaseDialog*>(window);
        EXPECT_NE(dialog, nullptr);
        if (dialog == nullptr)
            return 0;
        if (shown != nullptr) {
            *shown = {dialog->Controls().nameLabel->text(),
                      dialog->Controls().passwordLabel->text(),
                      dialog->Controls().passwordAgainLabel->text(),
                      dialog->Controls().nameEdit->text(),
                      dialog->Controls().passwordEdit->text(),
                      dialog->Controls().passwordAgainEdit->text(),
                      dialog->Controls().nameEdit->isEnabled(),
                      dialog->Controls().passwordEdit->isEnabled() &&
                          dialog->Controls().passwordAgainEdit->isEnabled(),
                      dialog->Controls().workbookButton->isChecked()   ? 3
                      : dialog->Controls().tagLinesButton->isChecked() ? 2
                                                                       : 1};
        }
        if (name != nullptr)
            dialog->Controls().nameEdit->setText(QString::fromUtf8(name));
        if (password != nullptr)
            dialog->Controls().passwordEdit->setText(QString::fromUtf8(password));
        if (again != nullptr)
            dialog->Controls().passwordAgainEdit->setText(QString::fromUtf8(again));
        QRadioButton* radios[] = {dialog->Controls().columnFilesButton, dialog->Controls().tagLinesButton,
                                  dialog->Controls().workbookButton};
        radios[method - 1]->setChecked(true);
        (ok ? dialog->Controls().okButton : dialog->Controls().cancelButton)->click();
        return 0;
    };
}

inline std::string LinesBytes(const TextList& lines)
{
    std::string bytes;
    for (const Text& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

inline Text Entry(const char* file, const Text& pin, const char* method, const char* sort)
{
    return CatalogueLine({FromUtf8(file), pin, method, sort});
}

inline QString Q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

class OperationsTest : public WindowTest
{
protected:
    OperationsTest()
    {
        QDir(dir.path()).mkdir("Prog");
        folder = FromQString(dir.path()) + "/Prog";
        SetProgramFolder(folder);
    }

    // Starts the program over this catalogue with item `selected` selected (-1: none).
    CatalogueWindow& StartWith(const TextList& catalogue, int selected = 0)
    {
        Write("Tabulari.txt", LinesBytes(catalogue));
        CatalogueWindow& form = Start();
        if (selected >= 0)
            form.Controls().databaseList->setCurrentRow(selected);
        return form;
    }

    // A path beside the program folder, as "../" reaches it.
    Text Beside(const char* utf8) const { return FromQString(dir.path()) + "/" + FromUtf8(utf8); }
    void MakeFolderBeside(const char* name) const { QDir(dir.path()).mkpath(QString::fromUtf8(name)); }

    static void WriteAt(const Text& path, const std::string& bytes)
    {
        QFile file(ToQString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path;
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    static std::string BytesAt(const Text& path)
    {
        QFile file(ToQString(path));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
        return file.readAll().toStdString();
    }
    static bool ExistsAt(const Text& path) { return QFile::exists(ToQString(path)); }

    // The program folder's files, sorted by name.
    QStringList ProgramFiles() const
    {
        return QDir(ToQString(folder)).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    std::string Catalogue() const { return Bytes("Tabulari.txt"); }

    // A table as a file of `method` reads back, column files from the program folder.
    static Table ReadBack(const Text& path, StorageMethod method)
    {
        TextList lines;
        EXPECT_TRUE(LoadLines(lines, path)) << path;
        Table table;
        ReadTableLines(table, lines, method, false, LoadColumnFile, {});
        return table;
    }

    // The texts of the catalogue window's list.
    static QStringList Items(const CatalogueWindow& form)
    {
        QStringList items;
        for (int i = 0; i < form.Controls().databaseList->count(); ++i)
            items << form.Controls().databaseList->item(i)->text();
        return items;
    }
};

} // namespace tabulari
