// The editor's import of rows from another file, and the save, save as and cancel that end it.
#include <QListWidget>

#include "app/application.h"
#include "app/catalogue.h"
#include "app/forms.h"
#include "app/workbookloss.h"
#include "editor/Unit2.h"
#include "editor/columnfile.h"
#include "editor/filevalue.h"
#include "storage/cp1251.h"
#include "storage/tablefile.h"
#include "storage/tablestore.h"
#include "support/dialogs.h"
#include "support/format.h"
#include "support/program.h"
#include "support/qtext.h"

namespace tabulari {

void TForm2::Button11Click()
{
    const Text path = OpenFileDialog();
    if (path.empty())
        return;
    OpenDatabase& database = app_.database;
    const Text ownMethod = database.Method;
    const Text answer = InputDialog("", "", ownMethod, "9", 0);
    if (NumberOf(answer) == 1 || NumberOf(answer) == 2)
        database.Method = answer;
    const SheetReading reading = AppendTableFile(app_.table, database, path, SheetChooser());
    database.Method = ownMethod;
    if (reading.tooLarge) {
        InfoBox("",
                SheetTooLargeText(path, reading) + FormatText(FromUtf8("%sСтроки не добавлены."), {"\r"}));
        return;
    }
    LayoutWindow();
    SetCommandMode(false);
}

void TForm2::Button12Click()
{
    const TextList unwritten = WriteTable();
    // What could not be written stays in memory and on screen rather than being read back without it.
    if (unwritten.empty()) {
        Button14Click();
    } else {
        LayoutWindow();
        SetCommandMode(true);
    }
    TellUnwritten(unwritten);
}

void TForm2::Button13Click()
{
    const Text path = SaveFileDialog();
    if (path.empty())
        return;
    // The table must not land on the catalogue or on one of its own column files.
    const int column = MethodOf(app_.database.Method) == StorageMethod::ColumnFiles
                           ? ColumnAtPath(app_.table, path, ProgramFolder())
                           : -1;
    if (SameFilePath(path, app_.catalogue.CataloguePath) || column >= 0) {
        const Text held = column >= 0
                              ? FormatText(FromUtf8("столбец \"%s\""), {app_.table.ColumnNames[column]})
                              : FromUtf8("каталог баз данных");
        InfoBox("", FormatText(FromUtf8("В файле \"%s\" хранится %s!%sВыберите другое имя файла."),
                               {path, held, "\r"}));
        return;
    }
    app_.database.TablePath = path;
    RecordInCatalogue(FromUtf8("файл"),
                      CatalogueFileValue(path, app_.database.Method, ProgramFolder(), ProgramPath()));
    const long index = forms_.Form1.SelectedIndex();
    if (QListWidgetItem* item = forms_.Form1.ListBox1->item(static_cast<int>(index)))
        item->setText(ToQString(DisplayName(app_.catalogue.CatalogueLines, index)));
    Button12Click();
}

void TForm2::Button14Click()
{
    RereadTable(app_.table, app_.database, SheetChooser());
    LayoutWindow();
    SetCommandMode(true);
}

} // namespace tabulari
