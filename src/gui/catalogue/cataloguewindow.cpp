// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/catalogue/cataloguewindow.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include "core/catalogue/scramble.h"
#include "core/storage/tablefile.h"
#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "core/text/paths.h"
#include "gui/catalogue/cataloguechecks.h"
#include "gui/catalogue/databasedialog.h"
#include "gui/catalogue/mainfilechange.h"
#include "gui/catalogue/password.h"
#include "gui/dialogs/dialogparts.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/measures.h"
#include "gui/dialogs/messages.h"
#include "gui/dialogs/problemtext.h"
#include "gui/dialogs/textrefusal.h"
#include "gui/editor/columnchooser.h"
#include "gui/editor/editorwindow.h"
#include "gui/editor/openentry.h"
#include "gui/files/fileswindow.h"
#include "gui/support/storedcatalogue.h"
#include "gui/widgets/longwork.h"
#include "platform/nativepath.h"
#include "platform/ownerfiles.h"
#include "platform/program.h"
#include "platform/qtext.h"
#include "platform/safewrite.h"
#include "platform/tablestore.h"
#include "platform/writeguard.h"

namespace tabulari {
namespace {

constexpr int kClientWidth = 368;

QPushButton* AddRowButton(QWidget* parent, const char* caption, int left, int width)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    // The top of 0 is only a placeholder; FitCatalogueWindow moves the button to its row once the
    // list height is known.
    button->setGeometry(left, 0, width, kButtonHeight);
    // Enter presses the button that has the focus, as on the platform the window was designed for.
    button->setAutoDefault(true);
    return button;
}

// The password a new database gets. When the two typed passwords differ it goes in without one, as the
// message says; the change button can then set it.
Text PasswordToAdd(const DatabaseAnswer& answer, const Text& shownName, const Text& changeCaption)
{
    if (answer.password == answer.passwordAgain)
        return answer.password;
    InfoBox("", FormatText(FromUtf8("Пароли не совпали!%sБаза данных \"%s\" не защищена.%sЧтобы установить "
                                    "пароль еще раз, нажмите на кнопку \"%s\"."),
                           {"\r", shownName, "\r", changeCaption}));
    return {};
}

// Whether the catalogue's файл value names a file in the program folder: a bare name.
bool KeptInProgramFolder(const Text& fileValue)
{
    return !fileValue.empty() && fileValue[0] != '.' && fileValue.find_first_of("/\\:") == Text::npos;
}

} // namespace

int CatalogueListHeight(int items, int workAreaHeight)
{
    // On a work area 1000 high, 10 items give 13 * 10 + 4 = 134, while 50 items would need 654 and
    // are held to 500, the rest being reached by scrolling. An empty list is 4 high.
    return MinOf({kItemHeight * items + 4, workAreaHeight / 2});
}

CatalogueWindow::CatalogueWindow(Catalogue& catalogue, const OpenedFromCatalogue& windows)
    : catalogue_(catalogue), windows_(windows)
{
    CreateControls();
    LoadDatabaseList();
}

void CatalogueWindow::CreateControls()
{
    SetUpWindow(*this, Qt::Window, TitleButtons::MinimiseAndClose);

    databaseList = AddItemList(*this, QRect(kMargin, kMargin, 353, 4), kItemHeight, LongItems::Cut);
    databaseList->viewport()->installEventFilter(this);

    addButton = AddRowButton(this, "Добавить", kMargin, kButtonWidth);
    // Three pixels clear of "Добавить" and of "Изменить", which it touched when it began at 82.
    registerButton = AddRowButton(this, "файл...", 86, 39);
    changeButton = AddRowButton(this, "Изменить", 128, kButtonWidth);
    deleteButton = AddRowButton(this, "Удалить", 208, kButtonWidth);
    openButton = AddRowButton(this, "Открыть", 288, kButtonWidth);
    filesButton = AddRowButton(this, "Файлы...", kMargin, kButtonWidth);
    openButton->setDefault(true);
    // The narrow button was designed for a narrower font: its caption takes the whole width.
    registerButton->setStyleSheet(QStringLiteral("QPushButton { padding-left: 0px; padding-right: 0px; }"));
    setTabOrder(databaseList, addButton);

    connect(changeButton, &QPushButton::clicked, this, &CatalogueWindow::ChangeDatabase);
    connect(deleteButton, &QPushButton::clicked, this, &CatalogueWindow::DeleteDatabase);
    connect(filesButton, &QPushButton::clicked, this, &CatalogueWindow::ShowFiles);
    connect(registerButton, &QPushButton::clicked, this, &CatalogueWindow::RegisterFile);
    connect(addButton, &QPushButton::clicked, this, &CatalogueWindow::AddDatabase);
    connect(openButton, &QPushButton::clicked, this, &CatalogueWindow::OpenDatabase);
}

void CatalogueWindow::LoadDatabaseList()
{
    setWindowTitle(ToQString(ApplicationTitle()));
    OpenCatalogue(catalogue_, ProgramFolder());
    const TextList& lines = catalogue_.catalogueLines;
    for (long i = 0; i < static_cast<long>(lines.size()); ++i)
        databaseList->addItem(ToQString(DisplayName(lines, i)));
    FitCatalogueWindow();
}

void CatalogueWindow::FitCatalogueWindow()
{
    const int listHeight = CatalogueListHeight(databaseList->count(), screen()->availableGeometry().height());
    databaseList->resize(databaseList->width(), listHeight);
    // With a list 134 high the first button row starts at 8 + 134 + 8 = 150; "Файлы..." goes alone
    // on a second row, and the window ends one margin below it. Horizontal positions stay as
    // CreateControls set them. Call this after each change in the number of rows.
    const int firstRow = kMargin + listHeight + kMargin;
    for (QPushButton* button : {addButton, changeButton, deleteButton, openButton, registerButton})
        button->move(button->x(), firstRow);
    filesButton->move(filesButton->x(), firstRow + kButtonHeight + kMargin);
    SetClientSize(*this, kClientWidth, filesButton->y() + kButtonHeight + kMargin);
}

void CatalogueWindow::AddDatabase()
{
    const DatabaseAnswer answer = windows_.databaseDialog.AskDatabase({
        .label1 = FromUtf8("Введите название новой базы данных:"),
        .label2 = FromUtf8("Введите новый пароль этой базы данных для добавления:"),
        .label3 = FromUtf8("Введите еще раз новый пароль этой базы данных:"),
        .name = "",
        .password = "",
        .passwordAgain = "",
        .method = StorageMethod::ColumnFiles,
    });
    if (!answer.confirmed || answer.name.empty())
        return;
    if (TextRefused(answer.name, KeptIn::Catalogue) || NameUnfit(answer.name) ||
        NameTaken(catalogue_, answer.name, -1))
        return;
    const Text path = OpenedPath(EntryPath(answer.name, answer.method, ProgramFolder()));
    if (WriteRefused(WriteGuard(ProgramFolder(), catalogue_.catalogueLines, -1).CheckTarget(path),
                     FromUtf8("Введите другое название.")) ||
        FileInTheWay(path))
        return;
    const Text password = PasswordToAdd(answer, answer.name, FromQString(changeButton->text()));
    if (PasswordRefused(password))
        return;

    // A database whose file cannot be made is not added: it would open as an empty table.
    if (const Outcome made = SaveLines(TextList(), path); !made) {
        ReportUnwritten(path, made.Problem());
        return;
    }
    // Made empty: a protected database's file is its owner's only before anything goes in.
    if (!password.empty())
        MakeTableOwnerOnly(path, answer.method);
    catalogue_.catalogueLines.push_back(
        CatalogueLine({answer.name, Scramble(1, password, true), MethodText(answer.method), "0"}));
    WriteCatalogue(catalogue_);
    databaseList->addItem(ToQString(answer.name));
    FitCatalogueWindow();
}

void CatalogueWindow::OpenDatabase()
{
    ShowSelectedDatabase(
        PasswordFor::Open, [this](const Text& shownName, long index, tabulari::OpenDatabase& database) {
            OpenEntry entry(catalogue_, index, [this, index](const Text& name) { ShowName(index, name); });
            windows_.editor.ShowDatabase(shownName, std::move(database), entry);
        });
}

void CatalogueWindow::ShowSelectedDatabase(PasswordFor purpose, const ShowEntry& show)
{
    const long index = SelectedIndex();
    const TextList& lines = catalogue_.catalogueLines;
    CatalogueEntry entry;
    if (!ReadEntry(lines, index, entry))
        return;
    if (!CheckPassword(entry, purpose))
        return;
    const StorageMethod method = MethodOf(entry.method);
    tabulari::OpenDatabase database{
        .tablePath = OpenedPath(EntryPath(entry.file, method, ProgramFolder())),
        .method = method,
        .sortColumn = entry.sort,
        .tableLines = {},
    };
    const Text shownName = DisplayName(lines, index);
    const bool opening = purpose == PasswordFor::Open;
    if (opening && database.method == StorageMethod::Workbook && WorkbookInUse(database.tablePath, shownName))
        return;
    // The editor reads the table it opens itself, showing the first rows of a large one at once.
    if (!opening) {
        const auto [loaded, stopped] = LoadShownTable(database);
        if (!loaded)
            database.tableLines.clear();
        // The user would not wait: nothing is shown, and nothing is said.
        if (stopped)
            return;
    }
    show(shownName, index, database);
}

std::pair<Outcome, bool> CatalogueWindow::LoadShownTable(tabulari::OpenDatabase& database)
{
    // Its progress window goes once the file is read, before the window that shows the table opens.
    LongWork work(*this, QString::fromUtf8("Чтение файла..."), true);
    Outcome loaded =
        LoadTableLines(database.tableLines, database.tablePath, database.method, work.Progress());
    return {std::move(loaded), work.Stopped()};
}

void CatalogueWindow::ShowName(long index, const Text& name)
{
    // item() gives null for a row that is not in the list, in which case there is nothing to
    // rename.
    if (QListWidgetItem* item = databaseList->item(static_cast<int>(index)))
        item->setText(ToQString(name));
}

void CatalogueWindow::DatabaseDoubleClicked()
{
    // Goes through the button, so a double click takes the same path as pressing "Открыть" and
    // does nothing while that button is disabled.
    openButton->click();
}

long CatalogueWindow::SelectedIndex() const
{
    return SelectedRow(*databaseList);
}

void CatalogueWindow::showEvent(QShowEvent* event)
{
    // Only the first show centres the window; when it is hidden and shown again it stays where the
    // user left it.
    if (!centred_) {
        centred_ = true;
        CentreOnScreen(*this);
    }
    QWidget::showEvent(event);
}

void CatalogueWindow::keyPressEvent(QKeyEvent* event)
{
    // Qt presses a default button on Enter only inside a QDialog, so this window does it by hand.
    // A focused button handles Enter itself, so the key gets here from elsewhere, such as the
    // list.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CatalogueWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A double click anywhere in the list does what "Открыть" does.
    if (watched == databaseList->viewport() && event->type() == QEvent::MouseButtonDblClick)
        DatabaseDoubleClicked();
    // The base filter returns false, so the list still handles the event itself.
    return QWidget::eventFilter(watched, event);
}

void CatalogueWindow::ChangeDatabase()
{
    const long index = SelectedIndex();
    TextList& lines = catalogue_.catalogueLines;
    CatalogueEntry entry;
    if (!ReadEntry(lines, index, entry))
        return;
    if (!CheckPassword(entry, PasswordFor::Change))
        return;
    const Text programFolder = ProgramFolder();
    const Text oldName = FileNameOf(entry.file, false);
    const StorageMethod oldMethod = MethodOf(entry.method);
    const Text password = Scramble(1, entry.pin, false);
    const DatabaseAnswer answer = windows_.databaseDialog.AskDatabase({
        .label1 = FromUtf8("Введите новое название базы данных:"),
        .label2 = FromUtf8("Введите новый пароль этой базы данных для изменения:"),
        .label3 = FromUtf8("Введите еще раз новый пароль этой базы данных:"),
        .name = oldName,
        .password = password,
        .passwordAgain = password,
        .method = oldMethod,
    });
    if (!answer.confirmed || answer.name.empty())
        return;
    // A name kept as it was passes even when it would not do for a new database.
    if ((answer.name != oldName && NameUnfit(answer.name)) || NameTaken(catalogue_, answer.name, index))
        return;
    const Text file = RenamedFileValue(entry.file, oldMethod, answer.name, programFolder);
    if (TextRefused(file, KeptIn::Catalogue))
        return;
    if (answer.password != answer.passwordAgain) {
        InfoBox("",
                FormatText(FromUtf8("Пароли не совпали!%sБаза данных \"%s\" защищена старым паролем.%sЧтобы "
                                    "изменить пароль заново, нажмите на кнопку \"%s\"."),
                           {"\r", file, "\r", FromQString(changeButton->text())}));
        return;
    }
    if (PasswordRefused(answer.password))
        return;

    const MainFileChange change = {
        .oldPath = OpenedPath(EntryPath(entry.file, oldMethod, programFolder)),
        .newPath = OpenedPath(EntryPath(file, answer.method, programFolder)),
        .oldMethod = oldMethod,
        .newMethod = answer.method,
        .sheetName = FileNameOf(file, false),
        .databaseName = DisplayName(lines, index),
    };
    const ChooseSheet chooseSheet = [this](const TextList& names) { return ChooseSheetToConvert(names); };
    const WriteGuard guard(programFolder, lines, index);
    // The dialog just closed is not left painted over this window while the table is converted.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
    // Stoppable while the table is read, before anything is written.
    LongWork work(*this, QString::fromUtf8("Преобразование таблицы..."), true, clock_);
    // The table is read and converted in objects of this command's own, gone once it ends.
    Table table;
    tabulari::OpenDatabase database{
        .tablePath = change.oldPath, .method = oldMethod, .sortColumn = entry.sort, .tableLines = {}};
    if (!ChangeMainFile(table, database, change, guard, chooseSheet, work.Progress()))
        return;
    // A password set on a database whose files the program keeps in its folder makes them its owner's only;
    // a file registered from elsewhere keeps its permissions.
    if (!answer.password.empty() && KeptInProgramFolder(file))
        MakeTableOwnerOnly(change.newPath, answer.method);
    // A method kept as it was keeps the text the line had.
    SetLine(lines, index,
            CatalogueLine({file, Scramble(1, answer.password, true),
                           KeptMethodText(answer.method, entry.method), entry.sort}));
    WriteCatalogue(catalogue_);
    databaseList->item(static_cast<int>(index))->setText(ToQString(FileNameOf(file, false)));
}

int CatalogueWindow::ChooseSheetToConvert(const TextList& names)
{
    return windows_.sheetChooser.ChooseSheet(names);
}

void CatalogueWindow::DeleteDatabase()
{
    const long index = SelectedIndex();
    TextList& lines = catalogue_.catalogueLines;
    CatalogueEntry entry;
    if (!ReadEntry(lines, index, entry))
        return;
    if (!CheckPassword(entry, PasswordFor::Delete))
        return;
    const Text yes = FromUtf8("Да");
    const Text no = FromUtf8("Нет");
    const Text question = FromUtf8("Вы действительно хотите удалить базу данных \"%s\"?");
    if (MessageDialog(ApplicationTitle(), FormatText(question, {entry.file}), yes, no, "",
                      MessageKind::Question) != MessageAnswer::First)
        return;
    // Only the main file: the column files of method 1 stay on the disk.
    const Text path = OpenedPath(EntryPath(entry.file, MethodOf(entry.method), ProgramFolder()));
    const Text fileQuestion = FromUtf8("Вы хотите удалить файл \"%s\" с компьютера?");
    if (MessageDialog("", FormatText(fileQuestion, {path}), yes, no, "", MessageKind::Question) ==
        MessageAnswer::First)
        DeleteMainFile(path);
    DeleteLine(lines, index);
    WriteCatalogue(catalogue_);
    delete databaseList->takeItem(static_cast<int>(index));
    FitCatalogueWindow();
}

void CatalogueWindow::ShowFiles()
{
    ShowSelectedDatabase(PasswordFor::Files,
                         [this](const Text& shownName, long, tabulari::OpenDatabase& database) {
                             windows_.filesWindow.ShowDatabase(shownName, std::move(database));
                         });
}

void CatalogueWindow::RegisterFile()
{
    const Text path = OpenFileDialog();
    if (path.empty())
        return;
    // The method its name suggests is offered; nothing is kept of the answer until the user confirms it.
    const StorageMethod offered = MethodForFileName(path);
    const DatabaseAnswer answer = windows_.databaseDialog.AskDatabase({
        .label1 = FromUtf8("Введите название новой базы данных:"),
        .label2 = FromUtf8("Введите новый пароль этой базы данных для добавления:"),
        .label3 = FromUtf8("Введите еще раз новый пароль этой базы данных:"),
        .name = StoredFileValue(path, offered, ProgramPath()),
        .password = "",
        .passwordAgain = "",
        .method = offered,
        .nameEnabled = false,
    });
    if (!answer.confirmed || answer.name.empty())
        return;
    // The method finally chosen decides whether a bare name finds the file again.
    const Text file = StoredFileValue(path, answer.method, ProgramPath());
    // The same file under another form (another method, other separators or letter case) is refused too:
    // two entries on one file overwrite each other.
    if (TextRefused(file, KeptIn::Catalogue) || NameTaken(catalogue_, file, -1) ||
        WriteRefused(WriteGuard(ProgramFolder(), catalogue_.catalogueLines, -1).CheckTarget(path),
                     FromUtf8("Такой файл нельзя добавить в список.")))
        return;
    const Text password = PasswordToAdd(answer, file, FromQString(changeButton->text()));
    if (PasswordRefused(password))
        return;

    catalogue_.catalogueLines.push_back(
        CatalogueLine({file, Scramble(1, password, true), MethodText(answer.method), "-1"}));
    WriteCatalogue(catalogue_);
    databaseList->addItem(ToQString(FileNameOf(file, false)));
    FitCatalogueWindow();
}

} // namespace tabulari
