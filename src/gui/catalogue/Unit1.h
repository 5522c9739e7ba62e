// The catalogue window (TForm1): the list of databases and the buttons of the catalogue operations.
#pragma once

#include <functional>

#include <QWidget>

#include "gui/catalogue/password.h"
#include "core/text/textlist.h"

class QListWidget;
class QPushButton;

namespace tabulari {

struct Application;
class TForm2;
class TForm3;
class TForm4;
class TForm5;

// The windows the catalogue window opens, each modal over it. Their owner creates them after the catalogue
// window, which loads the catalogue before they exist.
struct OpenedFromCatalogue {
    TForm2& editor;
    TForm3& sheetChooser;
    TForm4& filesWindow;
    TForm5& databaseDialog;
};

// Height of a list of `items` on a screen whose work area is `workAreaHeight` high: all items, but never
// more than half the work area.
int CatalogueListHeight(int items, int workAreaHeight);

class TForm1 : public QWidget
{
    Q_OBJECT

public:
    // Creating the window loads the catalogue (FormCreate); the other windows need not exist yet.
    TForm1(Application& app, const OpenedFromCatalogue& windows);

    QListWidget* ListBox1;
    QPushButton* Button1; // Добавить
    QPushButton* Button6; // файл...
    QPushButton* Button2; // Изменить
    QPushButton* Button3; // Удалить
    QPushButton* Button4; // Открыть, the default button
    QPushButton* Button5; // Файлы...

    // The operations on the selected database: change, delete, its files; and registering a file on disk.
    void Button2Click();
    void Button3Click();
    void Button5Click();
    void Button6Click();

    void FitCatalogueWindow();
    void Button1Click();
    // Opens the selected database in the editor, after its password.
    void Button4Click();
    void ListBox1DblClick();

    // The list's selected index, or -1: the open database while the editor is shown.
    long SelectedIndex() const;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void FormCreate();
    // The worksheet that a change of storage method reads from a workbook with several; -1 cancels.
    int ChooseSheetToConvert(const TextList& names);
    // Fills the open database from the selected entry after its password, then hands `show` the entry's
    // shown name and index.
    void ShowSelectedDatabase(PasswordFor purpose, const std::function<void(const Text&, long)>& show);
    // Shows entry `index` of the list by `name`.
    void ShowName(long index, const Text& name);

    Application& app_;
    OpenedFromCatalogue windows_;
    bool centred_ = false;
};

} // namespace tabulari
