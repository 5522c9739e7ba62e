// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/editor/editorwindow.h"

#include <limits>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>

#include <utility>

#include "core/editor/rows.h"
#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "gui/dialogs/dialogparts.h"
#include "gui/dialogs/linkedfile.h"
#include "gui/dialogs/measures.h"
#include "gui/dialogs/messages.h"
#include "gui/dialogs/problemtext.h"
#include "gui/dialogs/readingloss.h"
#include "gui/editor/columnchooser.h"
#include "gui/editor/fieldstrip.h"
#include "gui/editor/historykey.h"
#include "gui/editor/openentry.h"
#include "gui/editor/opentable.h"
#include "gui/editor/tablegrid.h"
#include "gui/editor/wholetablereading.h"
#include "gui/support/storedcatalogue.h"
#include "gui/widgets/longwork.h"
#include "platform/filereading.h"
#include "platform/program.h"
#include "platform/qtext.h"
#include "platform/tablestore.h"

namespace tabulari {
namespace {

constexpr int kLabelHeight = 13;
constexpr int kStatusBarHeight = 19;
// Room for the grid's vertical scroll bar.
constexpr int kScrollBarRoom = 18;
// The caption until a database is opened, which the column chooser shows too; kept as the window was
// designed with it, though no one sees it before a database is open.
constexpr const char* kDesignCaption = "Form2";

// What the grid shows while no table is open: there for as long as the grid may look at it.
const Table& NoTable()
{
    static const Table none;
    return none;
}

int WorkAreaHeight(const QWidget& window)
{
    return window.screen()->availableGeometry().height();
}

} // namespace

EditorWindow::EditorWindow(TextList& columnAnswers, ColumnChooser& chooser, const QWidget& framedLike)
    : columnAnswers_(columnAnswers), chooser_(chooser), framedLike_(framedLike)
{
    CreateControls();
}

EditorWindow::~EditorWindow()
{
    // The toolkit moves the focus while it deletes the window's children, after this object has ceased to be
    // an editor: the handler would run on what is left of it.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void EditorWindow::CreateControls()
{
    SetUpDialog(*this, kDesignCaption);
    fieldArea = new FieldStrip(this);

    columnsLabel = new QLabel(QString::fromUtf8("Операции со столбцами:"), this);
    columnsLabel->move(kMargin, 8);
    addColumnButton = AddButton("Добавить", 8, 24);
    changeColumnButton = AddButton("Изменить", 88, 24);
    deleteColumnButton = AddButton("Удалить", 168, 24);
    sortButton = AddButton("Сортировать", 248, 24);
    undoButton = AddButton("Отменить", 328, 24);
    redoButton = AddButton("Вернуть", 408, 24);
    rowsLabel = new QLabel(QString::fromUtf8("Операции со строками:"), this);
    rowsLabel->move(kMargin, 56);
    addRowButton = AddButton("Добавить", 8, 72);
    changeRowButton = AddButton("Изменить", 88, 72);
    deleteRowButton = AddButton("Удалить", 168, 72);
    findButton = AddButton("Найти", 248, 72);
    duplicatesButton = AddButton("Одинаковые", 328, 72);
    importButton = AddButton("Файл...", 408, 72);
    importButton->setToolTip(
        QString::fromUtf8("Для добавления строк, хранящихся в файле, выберите эту опцию"));
    saveButton = AddButton("Сохранить", 48, 48, 97);
    saveAsButton = AddButton("Сохранить как...", 152, 48, 97);
    cancelImportButton = AddButton("Отмена", 256, 48, 97);
    for (QPushButton* button : {saveButton, saveAsButton, cancelImportButton})
        button->hide();
    clearFieldsButton = AddButton("X", 0, 0, 17, kEditHeight);
    clearFieldsButton->setParent(fieldArea);
    clearFieldsButton->setToolTip(QString::fromUtf8("Очистить поля"));
    for (QLabel* label : {columnsLabel, rowsLabel})
        label->adjustSize();

    model_ = new TableGridModel(NoTable(), this);
    grid = new TableGrid(fieldArea, model_);
    grid->move(kMargin, 0);
    grid->Clicked = [this] { CopyRowToFields(); };
    undoAction = new QAction(grid);
    redoAction = new QAction(grid);
    grid->addActions({undoAction, redoAction});
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(undoAction, &QAction::triggered, this, &EditorWindow::UndoChange);
    connect(redoAction, &QAction::triggered, this, &EditorWindow::RedoChange);
    statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    readingBar_ = new QProgressBar(statusBar);
    readingBar_->setRange(0, 1000);
    readingBar_->setTextVisible(false);
    readingBar_->setFixedSize(160, 13);
    statusBar->addPermanentWidget(readingBar_);
    stopReadingButton = new QPushButton(QString::fromUtf8("Прервать"), statusBar);
    stopReadingButton->setFixedHeight(kStatusBarHeight - 2);
    statusBar->addPermanentWidget(stopReadingButton);
    readingBar_->hide();
    stopReadingButton->hide();
    readingTimer_ = new QTimer(this);
    readingTimer_->setInterval(100);
    connect(readingTimer_, &QTimer::timeout, this, &EditorWindow::ShowReadingProgress);
    // Nothing of a table not read whole is kept: stopping it closes the window, as closing it stops it.
    connect(stopReadingButton, &QPushButton::clicked, this, &EditorWindow::reject);

    addRowButton->setDefault(true);
    const std::pair<QPushButton*, void (EditorWindow::*)()> handlers[] = {
        {addColumnButton, &EditorWindow::AddColumn},
        {changeColumnButton, &EditorWindow::ChangeColumn},
        {deleteColumnButton, &EditorWindow::DeleteColumn},
        {sortButton, &EditorWindow::SortByColumn},
        {undoButton, &EditorWindow::UndoChange},
        {redoButton, &EditorWindow::RedoChange},
        {addRowButton, &EditorWindow::AddRow},
        {changeRowButton, &EditorWindow::ChangeRow},
        {deleteRowButton, &EditorWindow::DeleteRow},
        {findButton, &EditorWindow::FindRows},
        {duplicatesButton, &EditorWindow::ShowDuplicates},
        {importButton, &EditorWindow::ImportRows},
        {saveButton, &EditorWindow::SaveImport},
        {saveAsButton, &EditorWindow::SaveImportAs},
        {cancelImportButton, &EditorWindow::CancelImport},
        {clearFieldsButton, &EditorWindow::ClearFields},
    };
    for (const auto& [button, handler] : handlers)
        connect(button, &QPushButton::clicked, this, handler);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FollowFocus(now); });
}

QPushButton* EditorWindow::AddButton(const char* caption, int left, int top, int width, int height)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), this);
    button->setGeometry(left, top, width, height);
    return button;
}

void EditorWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        PrepareToShow();
}

void EditorWindow::done(int result)
{
    ReleaseOnClose();
    QDialog::done(result);
}

void EditorWindow::keyPressEvent(QKeyEvent* event)
{
    // The window closes only through its close box.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // Keys the grid and the buttons leave come here.
    if (const HistoryKey key = HistoryKeyOf(*event); key != HistoryKey::None) {
        StepHistory(key == HistoryKey::Undo);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void EditorWindow::ShowDatabase(const Text& caption, OpenDatabase database, OpenEntry& entry)
{
    setWindowTitle(ToQString(caption));
    open_ = std::make_unique<OpenTable>(std::move(database), caption, entry);
    model_->ShowTable(open_->table);
    // The table is read before the window shows, so that a file it cannot keep whole opens nothing.
    if (LoadTableToShow()) {
        open_->LockWorkbook();
        ShowModal(this);
    }
    // Nothing of the table outlives its window.
    model_->ShowTable(NoTable());
    open_.reset();
}

void EditorWindow::PrepareToShow()
{
    SetCommandMode(true);
    fieldArea->ScrollBar()->setValue(0);
    centreNext_ = true;
    BuildFields(!std::exchange(tableRead_, false));
    if (std::exchange(readWholeNext_, false))
        StartReadingWhole();
    // The fields come first in the tab sequence: the window opens in the first one, where Enter presses
    // the default button.
    if (!fieldEdits.empty())
        fieldEdits.front()->setFocus();
}

void EditorWindow::ReleaseOnClose()
{
    // Closed while the table is read whole: the reading stops, and nothing was written.
    StopReading();
    FreeFields();
}

void EditorWindow::BuildFields()
{
    BuildFields(true);
}

void EditorWindow::BuildFields(bool readBack)
{
    Table& table = open_->table;
    if (readBack)
        RereadTable(table, open_->database, SheetChooser(), &open_->stamps);
    else
        ShowAllRows(table);

    const int columns = table.columnCount;
    model_->SetColumnCount(columns);
    int gridWidth = 0;
    int x = kMargin;
    const int labelTop = addRowButton->y() + addRowButton->height() + kMargin;
    const int editTop = labelTop + kLabelHeight + 2;
    QWidget* previous = nullptr;
    for (int column = 0; column < columns; ++column) {
        const int width = ColumnPixels(table.columnWidths[column]);
        auto* label = new QLabel(ToQString(table.columnNames[column]), fieldArea);
        label->setTextFormat(Qt::PlainText);
        // A name wider than its column is cut at the column's edge instead of running over the next one.
        const int nameWidth = label->fontMetrics().horizontalAdvance(label->text());
        label->setGeometry(x, labelTop, std::min(nameWidth, width), kLabelHeight);
        label->show();
        fieldLabels.push_back(label);

        auto* edit = new QLineEdit(fieldArea);
        // A field cut at the toolkit's default of 32767 characters would cut the cell on a change of its row.
        edit->setMaxLength(std::numeric_limits<int>::max());
        edit->setGeometry(x, editTop, width, kEditHeight);
        edit->installEventFilter(this);
        edit->show();
        fieldEdits.push_back(edit);
        // The fields come first in the tab sequence, left to right.
        if (previous != nullptr)
            setTabOrder(previous, edit);
        previous = edit;

        int cellWidth = width;
        // The grid's outer columns lose a pixel to its border, so its columns line up with the fields.
        if (column == 0 || column == columns - 1)
            cellWidth -= 1;
        // A column of the view includes the line at its right edge.
        grid->setColumnWidth(column, std::max(cellWidth, 0) + 1);
        gridWidth += width + 1;
        x += width + 1;
    }
    if (previous != nullptr)
        setTabOrder(previous, addColumnButton);

    clearFieldsButton->move(x, clearFieldsButton->y());
    if (columns > 0) {
        clearFieldsButton->move(x, editTop);
        grid->move(kMargin, editTop + kEditHeight + 2);
    }
    gridWidth += kScrollBarRoom;
    grid->resize(gridWidth, grid->height());

    SelectFirstCell();
    SetStatus({});
    LayoutWindow();
}

void EditorWindow::FreeFields()
{
    for (QLabel* label : fieldLabels)
        delete label;
    for (QLineEdit* edit : fieldEdits)
        delete edit;
    fieldLabels.clear();
    fieldEdits.clear();
}

void EditorWindow::RebuildFields()
{
    RebuildFields(true);
}

void EditorWindow::RebuildFields(bool readBack)
{
    FreeFields();
    BuildFields(readBack);
}

void EditorWindow::LayoutWindow()
{
    const Table& table = open_->table;
    const int minimumWidth = importButton->x() + importButton->width() + kMargin;
    int clientWidth = minimumWidth;
    int clientHeight = 0;
    if (table.columnCount <= 0) {
        grid->hide();
        clientHeight = addRowButton->y() + addRowButton->height() + kMargin + kStatusBarHeight;
        clearFieldsButton->hide();
        fieldArea->Fit(0, 0, clientWidth, 0);
    } else {
        grid->show();
        const int gridHeight = std::min(kGridRowPitch * table.rowCount + 3, 2 * WorkAreaHeight(*this) / 3);
        grid->resize(grid->width(), gridHeight);
        // Wider fields than the screen holds scroll sideways under the buttons instead of pushing the
        // window off the screen.
        const int fieldsWidth = RightOf(*grid) + kMargin;
        clientWidth = std::max(minimumWidth, std::min(grid->width() + 16, WidestClient()));
        const int gridBottom = grid->y() + gridHeight;
        const int barHeight =
            fieldArea->Fit(std::max(fieldsWidth, clientWidth), gridBottom, clientWidth, gridBottom + kMargin);
        clientHeight = gridBottom + kMargin + barHeight + kStatusBarHeight;
        clearFieldsButton->show();
    }
    SetClientSize(*this, clientWidth, clientHeight);
    statusBar->setGeometry(0, clientHeight - kStatusBarHeight, clientWidth, kStatusBarHeight);
    if (table.columnCount > 0)
        ShowRows();

    PlaceWindow();
}

void EditorWindow::PlaceWindow()
{
    const QRect screenArea = screen()->geometry();
    const QRect workArea = screen()->availableGeometry();
    const QSize outer = frameGeometry().size();
    if (std::exchange(centreNext_, false)) {
        move(std::min((screenArea.width() - outer.width()) / 2, workArea.width() - outer.width()),
             std::min((screenArea.height() - outer.height()) / 2, workArea.height() - outer.height()));
        return;
    }
    // Once shown it stays where the user put it, growing and shrinking in place, so that no button moves
    // under the mouse; only what would leave the work area is pulled back into it.
    const QPoint at = frameGeometry().topLeft();
    const int x = std::max(workArea.left(), std::min(at.x(), workArea.right() + 1 - outer.width()));
    const int y = std::max(workArea.top(), std::min(at.y(), workArea.bottom() + 1 - outer.height()));
    move(x, y);
}

int EditorWindow::WidestClient() const
{
    // Before the window is first shown its frame is unknown: the window it is framed like stands in.
    const QWidget* framed = this;
    if (frameGeometry().size() == size())
        framed = &framedLike_;
    const int frame = framed->frameGeometry().width() - framed->width();
    return screen()->availableGeometry().width() - frame;
}

void EditorWindow::FollowFocus(QWidget* widget)
{
    if (widget != nullptr && widget->parentWidget() == fieldArea && widget != grid)
        fieldArea->ShowRange(widget->x() - kMargin, RightOf(*widget) + kMargin);
}

void EditorWindow::ShowRows()
{
    const int shown = model_->ShowRows();
    SetStatus(FormatText(FromUtf8("Всего строк: %s; из них выведено: %s"),
                         {std::to_string(open_->table.rowCount), std::to_string(shown)}));
}

void EditorWindow::SetCommandMode(bool editing)
{
    // Back to the window's commands, whatever ended the import (save, cancel, the file read again).
    if (editing)
        importStart_.reset();
    for (QWidget* control : std::initializer_list<QWidget*>{
             columnsLabel, rowsLabel, addColumnButton, changeColumnButton, deleteColumnButton, addRowButton,
             changeRowButton, deleteRowButton, findButton, duplicatesButton, sortButton, importButton,
             undoButton, redoButton})
        control->setVisible(editing);
    for (QWidget* control : {saveButton, saveAsButton, cancelImportButton})
        control->setVisible(!editing);
    ShowHistory();
}

int EditorWindow::GridRowToRow(int gridRow) const
{
    return tabulari::GridRowToRow(open_->table, gridRow);
}

void EditorWindow::SelectFirstCell()
{
    grid->setCurrentIndex(model_->index(0, 0));
}

Text EditorWindow::StatusText() const
{
    return FromQString(statusBar->currentMessage());
}

void EditorWindow::SetStatus(const Text& text)
{
    if (text.empty())
        statusBar->clearMessage();
    else
        statusBar->showMessage(ToQString(text));
}

void EditorWindow::MakeDefault(QPushButton* button)
{
    for (QPushButton* candidate : {addRowButton, changeRowButton, deleteRowButton, findButton})
        candidate->setDefault(candidate == button);
}

int EditorWindow::SelectedGridRow() const
{
    return std::max(grid->currentIndex().row(), 0);
}

TextList EditorWindow::FieldTexts() const
{
    TextList texts;
    for (const QLineEdit* edit : fieldEdits)
        texts.push_back(FromQString(edit->text()));
    return texts;
}

std::vector<UnwrittenFile> EditorWindow::WriteTable(OpenDatabase& target, const TextList& filesGoing)
{
    const Text& mainFile = target.tablePath;
    // A main file with other names is split from them only when the user says so; one the guard refuses
    // (another database's file under a second name) is refused without a question.
    if (!open_->Guard().CheckMainFile(mainFile).Refused() && !SplitLinkAccepted(DialogCaption(), mainFile))
        return {{mainFile, "has other names", FileProblem::Refused, {}}};
    // A write is never stopped halfway: its progress window has no "Прервать".
    LongWork work(*this, QString::fromUtf8("Запись таблицы..."), false, clock_);
    std::vector<UnwrittenFile> unwritten =
        WriteTableFiles(open_->table, target, open_->Name(), open_->Guard(), work.Progress(), filesGoing);
    // A table's files are written together or not at all: stamped anew only when all were.
    if (unwritten.empty()) {
        for (const Text& file : open_->FilesToWrite(mainFile))
            open_->stamps.Take(file);
        // Gone by this program's hand: its coming back before a redo would be another program's doing.
        for (const Text& file : filesGoing)
            open_->stamps.Take(ColumnFilePath(file));
    }
    return unwritten;
}

EditorWindow::ChangeEnd EditorWindow::WriteChange(AfterWrite after, const std::function<void()>& notWritten,
                                                  const std::function<bool()>& beforeWrite,
                                                  const TextList& filesGoing)
{
    const bool gone = TableFileGone();
    if (!gone && ReadAgainInstead(open_->FilesToWrite(open_->database.tablePath)))
        return ChangeEnd::ReadAgain;
    const bool ready = !gone && (!beforeWrite || beforeWrite());
    const std::vector<UnwrittenFile> unwritten =
        ready ? WriteTable(open_->database, filesGoing) : std::vector<UnwrittenFile>();
    const bool written = ready && unwritten.empty();
    if (!written && notWritten)
        notWritten();
    switch (after) {
    case AfterWrite::Rows:
        LayoutWindow();
        break;
    case AfterWrite::Fields:
        RebuildFields(written);
        break;
    case AfterWrite::Order:
        ShowRows();
        break;
    }
    TellUnwritten(unwritten);
    return written ? ChangeEnd::Written : ChangeEnd::Unwritten;
}

bool EditorWindow::TableFileGone()
{
    const Text& path = open_->database.tablePath;
    if (!open_->stamps.StampedThere(path) || FileFound(path))
        return false;
    const Text now = open_->Entry().MainFileOnDisk();
    const bool moved = !now.empty() && now != path && FileFound(now);
    Text text =
        FormatText(FromUtf8("Файл \"%s\" базы данных \"%s\" удален или переименован другой программой."),
                   {path, Caption()});
    if (moved) {
        // The catalogue window opens the file the catalogue on disk names from now on.
        open_->Entry().TakeLineOnDisk();
        text += FormatText(FromUtf8("%sТеперь база данных хранится в файле \"%s\"."), {"\r", now});
    }
    text += "\r";
    text += moved ? FromUtf8("Изменение не записано. Закройте окно и откройте базу данных снова.")
                  : FromUtf8("Изменение не записано. Закройте окно базы данных.");
    InfoBox("", text);
    return true;
}

bool EditorWindow::ReadAgainInstead(const std::vector<Text>& files)
{
    const std::optional<Text> changed = open_->stamps.FirstChanged(files);
    if (!changed)
        return false;
    const Text question = FormatText(
        FromUtf8(
            "Файл \"%s\" изменен другой программой после того, как был прочитан.%sПрочитать его заново? "
            "Последнее изменение тогда не будет записано, а таблица будет показана такой, какой ее хранит "
            "файл.%sЗаписать таблицу поверх файла, потеряв то, что в нем изменено?"),
        {*changed, "\r", "\r"});
    // Closing the question reads the file again: nothing is written over it unasked.
    if (MessageDialog(DialogCaption(), question, FromUtf8("Прочитать"), FromUtf8("Записать"), "",
                      MessageKind::Warning) == MessageAnswer::Second)
        return false;
    ReadAgain();
    return true;
}

void EditorWindow::ReadAgain()
{
    OpenDatabase& database = open_->database;
    open_->stamps.Clear();
    open_->stamps.Take(database.tablePath);
    if (const Outcome loaded = LoadTableLines(database.tableLines, database.tablePath, database.method);
        !loaded) {
        database.tableLines.clear();
        if (loaded.Problem() != FileProblem::Missing) {
            InfoBox("",
                    FormatText(FromUtf8("Не удалось прочитать файл \"%s\": %s.%sБаза данных \"%s\" закрыта."),
                               {database.tablePath, ProblemText(loaded.Problem()), "\r", Caption()}));
            reject();
            return;
        }
    }
    // The changes made so far were made to a table the file no longer holds.
    open_->history.Clear();
    if (!ReadTableToShow()) {
        reject();
        return;
    }
    tableRead_ = false;
    SetCommandMode(true);
    RebuildFields(false);
}

void EditorWindow::TellUnwritten(const std::vector<UnwrittenFile>& files)
{
    ReportUnwrittenFiles(files);
}

ChooseSheet EditorWindow::SheetChooser()
{
    return [this](const TextList& names) { return chooser_.ChooseSheet(names); };
}

Text EditorWindow::Caption() const
{
    return FromQString(windowTitle());
}

Text EditorWindow::DialogCaption() const
{
    return ApplicationTitle() + ": " + Caption();
}

} // namespace tabulari
