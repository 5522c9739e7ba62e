// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The catalogue window: the list of databases and the buttons of the catalogue operations. It works on
// the program's catalogue and changes it and its file; its commands make, rename, convert and delete
// databases' main files, each on objects of its own; opening and "Файлы..." hand the entry's database to
// the editor or the files window, which own it while they show it.
#pragma once

#include <functional>
#include <utility>

#include <QWidget>

#include "core/catalogue/catalogue.h"
#include "core/storage/opendatabase.h"
#include "core/text/textlist.h"
#include "core/text/workprogress.h"
#include "gui/catalogue/password.h"
#include "platform/outcome.h"

class QListWidget;
class QPushButton;

namespace tabulari {

class EditorWindow;
class ColumnChooser;
class FilesWindow;
class DatabaseDialog;

// The windows the catalogue window opens, each modal over it. Their owner creates them after the catalogue
// window, which loads the catalogue before they exist.
struct OpenedFromCatalogue {
    EditorWindow& editor;
    ColumnChooser& sheetChooser;
    FilesWindow& filesWindow;
    DatabaseDialog& databaseDialog;
};

// Height of a list of `items` on a screen whose work area is `workAreaHeight` high: all items, but never
// more than half the work area.
int CatalogueListHeight(int items, int workAreaHeight);

// The catalogue window's controls, which the window makes and its own code uses by name. Others read and
// press them only through CatalogueWindow::Controls(), as the tests do.
struct CatalogueControls {
    QListWidget* databaseList = nullptr;
    QPushButton* addButton = nullptr;      // Добавить
    QPushButton* registerButton = nullptr; // файл...
    QPushButton* changeButton = nullptr;   // Изменить
    QPushButton* deleteButton = nullptr;   // Удалить
    QPushButton* openButton = nullptr;     // Открыть, the default button
    QPushButton* filesButton = nullptr;    // Файлы...
};

class CatalogueWindow : public QWidget, private CatalogueControls
{
    Q_OBJECT

public:
    // The window's controls, for reading and pressing them; none can be replaced from outside.
    const CatalogueControls& Controls() const { return *this; }

    // The window works on `catalogue`, which creating it loads (LoadDatabaseList); the other windows need not
    // exist yet. Each command reads what it works
    // on from the catalogue into objects of its own, gone once it ends: the editor and the files window are
    // handed the database they show.
    CatalogueWindow(Catalogue& catalogue, const OpenedFromCatalogue& windows);

    // The operations on the selected database: change, delete, its files; and registering a file on disk.
    void ChangeDatabase();
    void DeleteDatabase();
    void ShowFiles();
    void RegisterFile();

    void FitCatalogueWindow();
    void AddDatabase();
    // Opens the selected database in the editor, after its password.
    void OpenDatabase();
    void DatabaseDoubleClicked();

    // The list's selected index, or -1: the open database while the editor is shown.
    long SelectedIndex() const;
    // The clock the progress of a long command goes by.
    void SetClock(SteadyNow now) { clock_ = std::move(now); }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void LoadDatabaseList();
    // The worksheet that a change of storage method reads from a workbook with several; -1 cancels.
    int ChooseSheetToConvert(const TextList& names);
    // Hands `show` the selected entry's shown name, its index and its database, after its password.
    using ShowEntry =
        std::function<void(const Text& shownName, long index, tabulari::OpenDatabase& database)>;
    void ShowSelectedDatabase(PasswordFor purpose, const ShowEntry& show);
    // Loads `database`'s main file, its progress shown when it takes a while; whether it was loaded, and
    // whether the user stopped it.
    std::pair<Outcome, bool> LoadShownTable(tabulari::OpenDatabase& database);
    // Shows entry `index` of the list by `name`.
    void ShowName(long index, const Text& name);

    Catalogue& catalogue_;
    SteadyNow clock_;
    OpenedFromCatalogue windows_;
    bool centred_ = false;
};

} // namespace tabulari
