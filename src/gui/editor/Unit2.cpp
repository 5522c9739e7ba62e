/*
 * Runs the window that shows an open table as a grid under a line of labelled edit fields, one for
 * each column. ShowDatabase reads the table, then shows the window modally, and FormShow builds
 * the fields from what was read. The table in app_ is the state that reading, layout and writing
 * share. WriteChange looks for changes made by other programs, writes the files, brings the window
 * up to date and then reports what was not written. Guard depends on entry_, which is set only
 * while ShowDatabase shows the window.
 */
#include "gui/editor/Unit2.h"

#include <limits>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>

#include <utility>

#include "gui/support/application.h"
#include "gui/support/catalogueui.h"
#include "gui/support/problemtext.h"
#include "gui/support/openentry.h"
#include "gui/support/readingloss.h"
#include "gui/editor/fieldstrip.h"
#include "gui/editor/Unit3.h"
#include "core/editor/rows.h"
#include "gui/editor/tablegrid.h"
#include "core/text/cp1251.h"
#include "platform/tablestore.h"
#include "gui/support/dialogparts.h"
#include "gui/support/dialogs.h"
#include "core/text/format.h"
#include "platform/program.h"
#include "platform/qtext.h"

namespace tabulari {
namespace {

constexpr int kMargin = 8;
constexpr int kLabelHeight = 13;
constexpr int kStatusBarHeight = 19;
// Room for the grid's vertical scroll bar.
constexpr int kScrollBarRoom = 18;

int WorkAreaHeight(const QWidget& window)
{
    return window.screen()->availableGeometry().height();
}

} // namespace

TForm2::TForm2(Application& app, TForm3& chooser, const QWidget& framedLike)
    : app_(app), chooser_(chooser), framedLike_(framedLike)
{
    CreateControls();
}

// The order matters: FieldArea must exist before the clearing button and the grid are made its
// children, and the buttons before the table of handlers names them.
void TForm2::CreateControls()
{
    SetUpDialog(*this, "Form2");
    FieldArea = new FieldStrip(this);

    Label1 = new QLabel(QString::fromUtf8("Операции со столбцами:"), this);
    Label1->move(kMargin, 8);
    Button1 = AddButton("Добавить", 8, 24);
    Button2 = AddButton("Изменить", 88, 24);
    Button3 = AddButton("Удалить", 168, 24);
    Button10 = AddButton("Сортировать", 248, 24);
    Label2 = new QLabel(QString::fromUtf8("Операции со строками:"), this);
    Label2->move(kMargin, 56);
    Button4 = AddButton("Добавить", 8, 72);
    Button5 = AddButton("Изменить", 88, 72);
    Button6 = AddButton("Удалить", 168, 72);
    Button7 = AddButton("Найти", 248, 72);
    Button8 = AddButton("Одинаковые", 328, 72);
    Button11 = AddButton("Файл...", 408, 72);
    Button11->setToolTip(QString::fromUtf8("Для добавления строк, хранящихся в файле, выберите эту опцию"));
    Button12 = AddButton("Сохранить", 48, 48, 97);
    Button13 = AddButton("Сохранить как...", 152, 48, 97);
    Button14 = AddButton("Отмена", 256, 48, 97);
    // These three share the place of the command buttons and stay hidden until
    // SetCommandMode(false) swaps the two groups.
    for (QPushButton* button : {Button12, Button13, Button14})
        button->hide();
    Button9 = AddButton("X", 0, 0, 17, kEditHeight);
    // Changing the parent also hides the button; LayoutWindow shows it when the table has columns.
    Button9->setParent(FieldArea);
    Button9->setToolTip(QString::fromUtf8("Очистить поля"));
    for (QLabel* label : {Label1, Label2})
        label->adjustSize();

    model_ = new TableGridModel(app_.table, this);
    StringGrid1 = new TableGrid(FieldArea, model_);
    StringGrid1->move(kMargin, 0);
    StringGrid1->Clicked = [this] { StringGrid1Click(); };
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);

    Button4->setDefault(true);
    const std::pair<QPushButton*, void (TForm2::*)()> handlers[] = {
        {Button1, &TForm2::Button1Click},   {Button2, &TForm2::Button2Click},
        {Button3, &TForm2::Button3Click},   {Button10, &TForm2::Button10Click},
        {Button4, &TForm2::Button4Click},   {Button5, &TForm2::Button5Click},
        {Button6, &TForm2::Button6Click},   {Button7, &TForm2::Button7Click},
        {Button8, &TForm2::Button8Click},   {Button11, &TForm2::Button11Click},
        {Button12, &TForm2::Button12Click}, {Button13, &TForm2::Button13Click},
        {Button14, &TForm2::Button14Click}, {Button9, &TForm2::Button9Click},
    };
    for (const auto& [button, handler] : handlers)
        connect(button, &QPushButton::clicked, this, handler);
    // The signal reports focus changes in the whole application, so FollowFocus has to pick out
    // the widgets of FieldArea itself.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FollowFocus(now); });
}

QPushButton* TForm2::AddButton(const char* caption, int left, int top, int width, int height)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), this);
    button->setGeometry(left, top, width, height);
    return button;
}

// A spontaneous show event comes from the window system, for example when a minimized window is
// restored. Running FormShow then would append a second set of fields to the existing ones.
void TForm2::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// QDialog sends accept, reject and the close box through here, so the fields and the guard are
// released whichever way the window closes.
void TForm2::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TForm2::keyPressEvent(QKeyEvent* event)
{
    // The window closes only through its close box.
    if (event->key() == Qt::Key_Escape) {
        // Passed on to QDialog, Escape would reject the dialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The title is set first because Caption reads the database's name back from it, and the refusal
// in ReadTableToShow already needs that name.
void TForm2::ShowDatabase(const Text& caption, OpenEntry& entry)
{
    setWindowTitle(ToQString(caption));
    // The table is read before the window shows, so that a file it cannot keep whole opens nothing.
    if (!ReadTableToShow())
        return;
    // Taken only after the reading was accepted, and let go once the modal showing has ended.
    if (app_.database.Method == StorageMethod::Workbook)
        officeLock_ = OfficeLock::Take(app_.database.TablePath);
    // Guard dereferences this pointer, so it must be set before the window shows and is cleared as
    // soon as the showing returns.
    entry_ = &entry;
    ShowModal(this);
    entry_ = nullptr;
    officeLock_.reset();
}

// Reads the table and decides whether it may be shown. On a refusal the table is cleared, so no
// partly read rows stay behind in app_; on success tableRead_ tells the next FormShow that it need
// not read again.
bool TForm2::ReadTableToShow()
{
    const TableReading reading = RereadTable(app_.table, app_.database, SheetChooser(), &app_.stamps);
    const Text& file = app_.database.TablePath;
    if (reading.tooLarge) {
        InfoBox("", SheetTooLargeText(file, reading) +
                        FormatText(FromUtf8("%sБаза данных \"%s\" не открыта."), {"\r", Caption()}));
    }
    // The question about losses is skipped for a sheet that is too large, since that one has
    // already been refused.
    if (reading.tooLarge || !AcceptLoss(file, reading)) {
        ClearTable(app_.table);
        return false;
    }
    tableRead_ = true;
    return true;
}

void TForm2::FormShow()
{
    // The catalogue may have changed while the window was closed.
    guard_.reset();
    SetCommandMode(true);
    FieldArea->ScrollBar()->setValue(0);
    // The exchange uses the flag up: a table just read by ShowDatabase is built as it stands,
    // while a showing without a fresh reading reads it from the file.
    BuildFields(!std::exchange(tableRead_, false));
    // The fields come first in the tab sequence: the window opens in the first one, where Enter presses
    // the default button.
    if (!FieldEdits.empty())
        FieldEdits.front()->setFocus();
}

void TForm2::FormClose()
{
    guard_.reset();
    FreeFields();
}

void TForm2::BuildFields()
{
    BuildFields(true);
}

// Appends to FieldLabels and FieldEdits, so the old fields must have been freed before. Columns
// are placed from kMargin on with one pixel between them: widths of 100 and 50 pixels put the
// fields at x 8 and 109 and the clearing button at 160, and make the grid 152 plus the scroll
// bar's room, 170 wide.
void TForm2::BuildFields(bool readBack)
{
    Table& table = app_.table;
    // Without reading back, the table in memory is kept as it is and only shown with all its rows.
    if (readBack)
        RereadTable(table, app_.database, SheetChooser(), &app_.stamps);
    else
        ShowAllRows(table);

    const int columns = table.ColumnCount;
    model_->SetColumnCount(columns);
    int gridWidth = 0;
    int x = kMargin;
    const int labelTop = Button4->y() + Button4->height() + kMargin;
    const int editTop = labelTop + kLabelHeight + 2;
    QWidget* previous = nullptr;
    for (int column = 0; column < columns; ++column) {
        const int width = ColumnPixels(table.ColumnWidths[column]);
        auto* label = new QLabel(ToQString(table.ColumnNames[column]), FieldArea);
        label->setTextFormat(Qt::PlainText);
        // A name wider than its column is cut at the column's edge instead of running over the next one.
        const int nameWidth = label->fontMetrics().horizontalAdvance(label->text());
        label->setGeometry(x, labelTop, std::min(nameWidth, width), kLabelHeight);
        label->show();
        FieldLabels.push_back(label);

        auto* edit = new QLineEdit(FieldArea);
        // A field cut at the toolkit's default of 32767 characters would cut the cell on a change of its row.
        edit->setMaxLength(std::numeric_limits<int>::max());
        edit->setGeometry(x, editTop, width, kEditHeight);
        edit->show();
        FieldEdits.push_back(edit);
        // The fields come first in the tab sequence, left to right.
        if (previous != nullptr)
            setTabOrder(previous, edit);
        previous = edit;

        // With fields 100 wide, an outer column is set to 99 + 1 = 100 and an inner one to 101,
        // the same step as from field to field. A single column is both first and last but loses
        // only one pixel.
        int cellWidth = width;
        // The grid's outer columns lose a pixel to its border, so its columns line up with the fields.
        if (column == 0 || column == columns - 1)
            cellWidth -= 1;
        // A column of the view includes the line at its right edge.
        StringGrid1->setColumnWidth(column, std::max(cellWidth, 0) + 1);
        gridWidth += width + 1;
        x += width + 1;
    }
    // Joins the last field to the first command button; without columns the tab sequence stays as
    // it was.
    if (previous != nullptr)
        setTabOrder(previous, Button1);

    Button9->move(x, Button9->y());
    if (columns > 0) {
        Button9->move(x, editTop);
        StringGrid1->move(kMargin, editTop + kEditHeight + 2);
    }
    gridWidth += kScrollBarRoom;
    StringGrid1->resize(gridWidth, StringGrid1->height());

    SelectFirstCell();
    // Must come before LayoutWindow, which puts the row counts into the status bar when there are
    // columns.
    SetStatus({});
    LayoutWindow();
}

// Deleting a child widget also takes it out of its parent, so FieldArea does not delete it again.
// The lists are emptied because BuildFields appends to them and FieldTexts walks them.
void TForm2::FreeFields()
{
    for (QLabel* label : FieldLabels)
        delete label;
    for (QLineEdit* edit : FieldEdits)
        delete edit;
    FieldLabels.clear();
    FieldEdits.clear();
}

void TForm2::RebuildFields()
{
    RebuildFields(true);
}

void TForm2::RebuildFields(bool readBack)
{
    FreeFields();
    BuildFields(readBack);
}

// Sizes the grid, the strip of fields, the window and the status bar from the table, in that
// order, since each size feeds the next. Without columns the grid and the clearing button are
// hidden and only the command buttons and the status bar take up room.
void TForm2::LayoutWindow()
{
    const Table& table = app_.table;
    const int minimumWidth = Button11->x() + Button11->width() + kMargin;
    int clientWidth = minimumWidth;
    int clientHeight = 0;
    if (table.ColumnCount <= 0) {
        StringGrid1->hide();
        clientHeight = Button4->y() + Button4->height() + kMargin + kStatusBarHeight;
        Button9->hide();
        FieldArea->Fit(0, 0, clientWidth, 0);
    } else {
        StringGrid1->show();
        model_->SetRowCount(table.RowCount);
        // The grid grows with its rows up to two thirds of the work area: at a work area 1040 high
        // it stops at 693 and scrolls inside.
        const int gridHeight = std::min(kGridRowPitch * table.RowCount + 3, 2 * WorkAreaHeight(*this) / 3);
        StringGrid1->resize(StringGrid1->width(), gridHeight);
        // Wider fields than the screen holds scroll sideways under the buttons instead of pushing the
        // window off the screen.
        const int fieldsWidth = RightOf(*StringGrid1) + kMargin;
        // The limits are nested so that the row of command buttons wins: the window never gets
        // narrower than the buttons need, even where WidestClient allows less.
        clientWidth = std::max(minimumWidth, std::min(StringGrid1->width() + 16, WidestClient()));
        const int gridBottom = StringGrid1->y() + gridHeight;
        // The strip keeps the full width of the fields while its visible part is only clientWidth;
        // the height returned is added below, so that the status bar lies under the strip's scroll
        // bar.
        const int barHeight =
            FieldArea->Fit(std::max(fieldsWidth, clientWidth), gridBottom, clientWidth, gridBottom + kMargin);
        clientHeight = gridBottom + kMargin + barHeight + kStatusBarHeight;
        Button9->show();
    }
    SetClientSize(*this, clientWidth, clientHeight);
    StatusBar1->setGeometry(0, clientHeight - kStatusBarHeight, clientWidth, kStatusBarHeight);
    if (table.ColumnCount > 0)
        ShowRows();

    const QRect screenArea = screen()->geometry();
    const QRect workArea = screen()->availableGeometry();
    const QSize outer = frameGeometry().size();
    // Centres on the whole screen but keeps the lower and right edges inside the work area. With a
    // screen 1080 high, a work area of 1040 and a window of 1020, centring gives 30 and the limit
    // 20, so the window goes to 20.
    move(std::min((screenArea.width() - outer.width()) / 2, workArea.width() - outer.width()),
         std::min((screenArea.height() - outer.height()) / 2, workArea.height() - outer.height()));
}

// The widest client area whose frame still fits the work area: 1920 pixels with frames of 16 in
// all leave 1904. A frame geometry equal to the plain size means that the frame is not known yet.
int TForm2::WidestClient() const
{
    // Before the window is first shown its frame is unknown: the window it is framed like stands in.
    const QWidget* framed = this;
    if (frameGeometry().size() == size())
        framed = &framedLike_;
    const int frame = framed->frameGeometry().width() - framed->width();
    return screen()->availableGeometry().width() - frame;
}

// Scrolls the strip so that the focused field is visible with a margin on both sides. The grid is
// a child of FieldArea too, but is left out: it spans all the columns, and focusing it should not
// move the strip.
void TForm2::FollowFocus(QWidget* widget)
{
    if (widget != nullptr && widget->parentWidget() == FieldArea && widget != StringGrid1)
        FieldArea->ShowRange(widget->x() - kMargin, RightOf(*widget) + kMargin);
}

// The first number counts the rows of the table, the second those the model shows, so the two
// differ while rows are filtered out.
void TForm2::ShowRows()
{
    const int shown = model_->ShowRows();
    SetStatus(FormatText(FromUtf8("Всего строк: %s; из них выведено: %s"),
                         {std::to_string(app_.table.RowCount), std::to_string(shown)}));
}

// The clearing button is in neither list: LayoutWindow decides on it by whether there are columns.
void TForm2::SetCommandMode(bool editing)
{
    for (QWidget* control :
         std::initializer_list<QWidget*>{Label1, Label2, Button1, Button2, Button3, Button4, Button5, Button6,
                                         Button7, Button8, Button10, Button11})
        control->setVisible(editing);
    for (QWidget* control : {Button12, Button13, Button14})
        control->setVisible(!editing);
}

// The namespace is spelled out because this method's own name hides the free function.
int TForm2::GridRowToRow(int gridRow) const
{
    return tabulari::GridRowToRow(app_.table, gridRow);
}

void TForm2::SelectFirstCell()
{
    StringGrid1->setCurrentIndex(model_->index(0, 0));
}

Text TForm2::StatusText() const
{
    return FromQString(StatusBar1->currentMessage());
}

void TForm2::SetStatus(const Text& text)
{
    if (text.empty())
        StatusBar1->clearMessage();
    else
        StatusBar1->showMessage(ToQString(text));
}

// Only these four buttons take turns as the default; null, or a button outside the list, leaves
// none of them default.
void TForm2::MakeDefault(QPushButton* button)
{
    for (QPushButton* candidate : {Button4, Button5, Button6, Button7})
        candidate->setDefault(candidate == button);
}

// Without a current cell the view's row is -1, which becomes 0, so callers cannot tell "nothing
// selected" from the first row.
int TForm2::SelectedGridRow() const
{
    return std::max(StringGrid1->currentIndex().row(), 0);
}

// The texts come in column order, because BuildFields adds the fields from the first column to the
// last.
TextList TForm2::FieldTexts() const
{
    TextList texts;
    for (const QLineEdit* edit : FieldEdits)
        texts.push_back(FromQString(edit->text()));
    return texts;
}

// An empty result means that everything was written. The stamps are renewed for the same files
// that WriteChange checks, so this program's own write is not taken for a foreign change the next
// time.
std::vector<UnwrittenFile> TForm2::WriteTable()
{
    std::vector<UnwrittenFile> unwritten = WriteTableFiles(app_.table, app_.database, Caption(), Guard());
    // A table's files are written together or not at all: stamped anew only when all were.
    if (unwritten.empty()) {
        for (const Text& file : FilesToWrite(app_.database.TablePath))
            app_.stamps.Take(file);
    }
    return unwritten;
}

// The check comes before the write, because afterwards the other program's content would be gone.
// ReadAgain as the result means that the change was dropped and nothing was written.
TForm2::ChangeEnd TForm2::WriteChange(AfterWrite after)
{
    if (ReadAgainInstead(FilesToWrite(app_.database.TablePath)))
        return ChangeEnd::ReadAgain;
    const std::vector<UnwrittenFile> unwritten = WriteTable();
    // Each case redoes only what the change touched: a new row count alters the grid's height, a
    // change of columns needs new fields, and a new order only has to be shown.
    switch (after) {
    case AfterWrite::Rows:
        LayoutWindow();
        break;
    case AfterWrite::Fields:
        // After a failed write the files do not hold the change, so reading them back would lose
        // it; the fields are then built from the table in memory.
        RebuildFields(unwritten.empty());
        break;
    case AfterWrite::Order:
        ShowRows();
        break;
    }
    TellUnwritten(unwritten);
    return unwritten.empty() ? ChangeEnd::Written : ChangeEnd::Unwritten;
}

// The main file comes first; where the storage method keeps column files, those with a name that
// passes ColumnFileStaysHome follow. Names "a.txt", "" and "b.txt" that pass give the main file,
// a.txt and b.txt.
std::vector<Text> TForm2::FilesToWrite(const Text& mainFile) const
{
    std::vector<Text> files = {mainFile};
    if (!KeepsColumnFiles(app_.database.Method))
        return files;
    const Table& table = app_.table;
    for (int column = 0; column < table.ColumnCount; ++column) {
        const Text& file = table.ColumnFiles[column];
        if (!file.empty() && ColumnFileStaysHome(file))
            files.push_back(ColumnFilePath(file));
    }
    return files;
}

// True means that the table was read again and the caller must not write. False means that no file
// changed or that the user chose to write over the changes.
bool TForm2::ReadAgainInstead(const std::vector<Text>& files)
{
    const std::optional<Text> changed = app_.stamps.FirstChanged(files);
    if (!changed)
        return false;
    const Text question = FormatText(
        FromUtf8("Файл \"%s\" изменен другой программой после того, как был прочитан.%sПрочитать его заново? "
                 "Последнее изменение тогда не будет записано, а таблица будет показана такой, какой ее хранит "
                 "файл.%sЗаписать таблицу поверх файла, потеряв то, что в нем изменено?"),
        {*changed, "\r", "\r"});
    // Closing the question reads the file again: nothing is written over it unasked.
    if (MessageDialog(DialogCaption(), question, FromUtf8("Прочитать"), FromUtf8("Записать"), "",
                      kWarningKind) == kSecondButton)
        return false;
    ReadAgain();
    return true;
}

// Replaces the table in memory by what the file holds now, dropping the last change. If the file
// cannot be read or its content is not accepted, the window closes.
void TForm2::ReadAgain()
{
    OpenDatabase& database = app_.database;
    app_.stamps.Clear();
    app_.stamps.Take(database.TablePath);
    // A missing file is let through with no lines; any other problem is reported and ends the
    // showing.
    if (const Outcome loaded = LoadTableLines(database.TableLines, database.TablePath, database.Method); !loaded) {
        database.TableLines.clear();
        if (loaded.Problem() != FileProblem::Missing) {
            InfoBox("", FormatText(FromUtf8("Не удалось прочитать файл \"%s\": %s.%sБаза данных \"%s\" закрыта."),
                                   {database.TablePath, ProblemText(loaded.Problem()), "\r", Caption()}));
            reject();
            return;
        }
    }
    if (!ReadTableToShow()) {
        reject();
        return;
    }
    // ReadTableToShow sets this flag for FormShow, but here the fields are built at once. Left
    // set, it would make a later FormShow skip its reading.
    tableRead_ = false;
    SetCommandMode(true);
    RebuildFields(false);
}

// Made on first use and kept until FormShow or FormClose drops it, so one showing does not ask the
// entry again for each write. Must not be called while entry_ is null.
const WriteGuard& TForm2::Guard() const
{
    if (!guard_)
        guard_.emplace(entry_->Guard());
    return *guard_;
}

void TForm2::TellUnwritten(const std::vector<UnwrittenFile>& files)
{
    ReportUnwrittenFiles(files);
}

// The function returned holds a pointer to this window and must not be called after the window is
// gone.
ChooseSheet TForm2::SheetChooser()
{
    return [this](const TextList& names) { return chooser_.ChooseSheet(names); };
}

Text TForm2::Caption() const
{
    return FromQString(windowTitle());
}

Text TForm2::DialogCaption() const
{
    return ApplicationTitle() + ": " + Caption();
}

} // namespace tabulari
