// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The editor window: one table in a grid, with an entry field per column. It works on the database it is
// handed when it opens, which it owns as an OpenTable until it closes: it changes that table's files, its
// entry in the catalogue (the sort column, a new main file) and nothing else of the program's but the
// column dialog's answers.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QDialog>
#include <QString>

#include "core/editor/filters.h"
#include "core/storage/opendatabase.h"
#include "core/storage/xmlsheet.h"
#include "gui/dialogs/measures.h"
#include "gui/editor/opentable.h"
#include "platform/tablestore.h"

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;

namespace tabulari {

class FieldStrip;
class OpenEntry;
class ColumnChooser;
class TableGrid;
class TableGridModel;
class WholeTableReading;

// A column's name, file and width as the column dialog gives them; an empty name means nothing to do.
struct ColumnAnswer {
    Text name;
    Text file;
    Text width;
};

// The editor's controls, which the window makes (CreateControls, BuildFields) and its own code uses by
// name. Others read and press them only through EditorWindow::Controls(), as the tests do.
struct EditorControls {
    QLabel* columnsLabel = nullptr;
    QPushButton* addColumnButton = nullptr;    // add column
    QPushButton* changeColumnButton = nullptr; // change column
    QPushButton* deleteColumnButton = nullptr; // delete column
    QPushButton* sortButton = nullptr;         // sort
    QPushButton* undoButton = nullptr;         // undo the last change of the table
    QPushButton* redoButton = nullptr;         // redo the last change undone
    QLabel* rowsLabel = nullptr;
    QPushButton* addRowButton = nullptr;       // add row, the default button at first
    QPushButton* changeRowButton = nullptr;    // change row
    QPushButton* deleteRowButton = nullptr;    // delete row
    QPushButton* findButton = nullptr;         // find
    QPushButton* duplicatesButton = nullptr;   // duplicates
    QPushButton* importButton = nullptr;       // import
    QPushButton* saveButton = nullptr;         // save (import mode)
    QPushButton* saveAsButton = nullptr;       // save as (import mode)
    QPushButton* cancelImportButton = nullptr; // cancel (import mode)
    // The fields, "X" and the grid, which slide sideways together when wider than the window.
    FieldStrip* fieldArea = nullptr;
    QPushButton* clearFieldsButton = nullptr; // "X": clear the fields
    TableGrid* grid = nullptr;
    QStatusBar* statusBar = nullptr;
    // In the status line while the table is read whole: stops the reading and closes the window.
    QPushButton* stopReadingButton = nullptr;
    // The grid's menu: undo and redo, named for the change they turn.
    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;
    // One label and one edit field per column, made by BuildFields.
    std::vector<QLabel*> fieldLabels;
    std::vector<QLineEdit*> fieldEdits;
};

class EditorWindow : public QDialog, private EditorControls
{
    Q_OBJECT

public:
    // `columnAnswers` are the column dialog's last answers, kept for the whole run; `chooser` picks columns
    // and worksheets; before the editor is first shown, `framedLike` (a window with the same border) stands
    // in for its frame. The window holds no table until ShowDatabase opens one.
    EditorWindow(TextList& columnAnswers, ColumnChooser& chooser, const QWidget& framedLike);
    ~EditorWindow() override;
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    // The window's controls, for reading and pressing them; none can be replaced from outside.
    const EditorControls& Controls() const { return *this; }

    // Opens `database` (as the catalogue's entry names it; its lines are read here) and shows it modally
    // under `caption`, its shown name, when LoadTableToShow lets it. While it is open the window owns it,
    // with its table, stamps and history (OpenTable), and records in and checks against the catalogue
    // through `entry`; all of it goes when the window closes.
    void ShowDatabase(const Text& caption, OpenDatabase database, OpenEntry& entry);
    // The table open, with all that belongs to it; null while the window is closed.
    const OpenTable* OpenedTable() const { return open_.get(); }
    // Loads the open database's main file and reads its table before the window is shown (ReadTableToShow).
    // A table whose files hold more than the read-ahead size is not waited for: the window shows the rows
    // of its first bytes at once and reads it whole on another thread, its commands waiting meanwhile.
    bool LoadTableToShow();
    // Reads the open database's table from its loaded lines before the window is shown: a sheet too large
    // to read is refused, and a workbook whose first write would not keep all of it asks first. False when
    // the window is not to be shown; the table is then left empty. The showing that follows shows the table
    // as read here.
    bool ReadTableToShow();
    // Tables whose files hold more than `fromBytes` are read whole on another thread, the window showing at
    // once the rows of their first `headBytes`; `beforeReading` runs first on that thread.
    struct ReadAhead {
        std::uint64_t fromBytes = 4 << 20;
        std::size_t headBytes = 256 << 10;
        std::function<void()> beforeReading;
    };
    void SetReadAhead(ReadAhead readAhead) { readAhead_ = std::move(readAhead); }
    // While the table is read whole on another thread: its commands wait.
    bool ReadingWhole() const { return wholeReading_ != nullptr; }
    void PrepareToShow();
    void ReleaseOnClose();
    void BuildFields();
    void FreeFields();
    void RebuildFields();
    void LayoutWindow();
    // Centres the window when it opens; afterwards keeps it where it is, inside the work area.
    void PlaceWindow();
    void ShowRows();
    void SetCommandMode(bool editing);
    int GridRowToRow(int gridRow) const;
    void SelectFirstCell();
    Text StatusText() const;

    // Columns.
    void AddColumn();
    void ChangeColumn();
    void DeleteColumn();
    void SortByColumn();
    int ChooseColumn(bool allowNone);
    // `column` is the column being changed, -1 for a new one.
    ColumnAnswer ColumnDialog(const Text& namePrompt, const Text& filePrompt, const Text& widthPrompt,
                              const Text& fallbackWidth, const Text& defaultName, const Text& defaultFile,
                              const Text& defaultWidth, int column = -1);

    // Rows.
    void AddRow();
    void ChangeRow();
    void DeleteRow();
    void ClearFields();
    void CopyRowToFields();
    // False when the fields hold characters the code page lacks and the user would not have them stored
    // as "?"; after "Да" the fields show what is stored.
    bool FieldsStorable();
    // Puts the fields' texts in the free last slot, at their place by the sort column; returns the place.
    int PlaceFieldsAsRow();

    // Undo and redo of the table's changes.
    void UndoChange();
    void RedoChange();

    // Find and duplicates.
    void FindRows();
    void ShowDuplicates();
    // The clock the duplicates' progress bubble goes by.
    void SetClock(SteadyNow now) { clock_ = std::move(now); }

    // Import, save, save as, cancel.
    void ImportRows();
    void SaveImport();
    void SaveImportAs();
    void CancelImport();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Ctrl+Z in a field undoes its typing first, then the table's last change.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    QPushButton* AddButton(const char* caption, int left, int top, int width = kButtonWidth,
                           int height = kButtonHeight);
    void MakeDefault(QPushButton* button);
    int SelectedGridRow() const;
    TextList FieldTexts() const;
    // After a command whose write failed, the table in memory, turned back, is shown instead of read back.
    void BuildFields(bool readBack);
    void RebuildFields(bool readBack);
    void SetStatus(const Text& text);
    // Writes the table in its method as `target`'s files (the open database's, or those a save as makes),
    // removing the column files `filesGoing` in the same write; returns the files that could not be
    // written. The files written or removed are stamped anew.
    std::vector<UnwrittenFile> WriteTable(OpenDatabase& target, const TextList& filesGoing = {});
    // What of the window a change shows anew once it is written.
    enum class AfterWrite { Rows, Fields, Order };
    // How a change ended: written, not (all) written, or not written because a file changed on disk since
    // it was read and the user had the table read again instead.
    enum class ChangeEnd { Written, Unwritten, ReadAgain };
    // Writes a change of the table, shows it and tells what could not be written. `notWritten`, when given,
    // runs when not everything was written, before the table is shown: it turns the change back, so that
    // the window shows what the files hold. `beforeWrite`, when given, runs just before the table is
    // written; false from it leaves the table unwritten.
    ChangeEnd WriteChange(AfterWrite after, const std::function<void()>& notWritten = {},
                          const std::function<bool()>& beforeWrite = {}, const TextList& filesGoing = {});
    // Writes a change made on the table as WriteChange does and keeps it to be undone once written; a
    // change that could not be written is turned back as an undo turns it, and the history stays as it was.
    ChangeEnd Commit(TableChange change, AfterWrite after);
    // Writes a sort, or the undo or redo of one, that turned the sort column from `before` to the one the
    // database has now: the table first, then the catalogue's sort column. When the rows move under a sort
    // column that the catalogue names, the catalogue names none while the table is written, so that no
    // moment leaves it naming a column the file is not sorted by. `notWritten` as for WriteChange.
    ChangeEnd WriteSort(bool reordersRows, const Text& before, const std::function<void()>& notWritten);
    // The table row of the selected grid row, or -1 after telling that an empty one is selected.
    int SelectedRow();
    // Undoes (back) or redoes the next change, writes it and says so; a failed write turns it again.
    void StepHistory(bool back);
    // Shows on the buttons and the grid's menu what undo and redo would turn.
    void ShowHistory();
    // The fields' typing is forgotten once a change of the table is made: Ctrl+Z then undoes the change.
    void ForgetTyping();
    // Deletes a deleted column's file, which no column of the table names, once the guard lets it.
    void DeleteColumnFile(const Text& file);
    // True, after telling the user, when the table's main file, there when it was read, is gone: renamed or
    // deleted by another program. Nothing is then written, not even a new file in its place; the message
    // names the file the catalogue on disk names for the database now, when there is one, and the catalogue
    // window takes that entry from the disk.
    bool TableFileGone();
    // True when one of `files` changed on disk since it was read and the user chose to read the table
    // again: the window then shows the file's table, and the change is not written.
    bool ReadAgainInstead(const std::vector<Text>& files);
    // Reads the table from its files again, as opening does; closes the window when it cannot be read or
    // the user will not have what it cannot keep.
    void ReadAgain();
    void TellUnwritten(const std::vector<UnwrittenFile>& files);
    // The rows of a CSV file, read as the user chooses in the CSV window.
    void ImportCsvRows(const Text& path);
    // Ends the import just saved: its rows are kept to be undone when `written`, and turned back otherwise.
    void EndImport(bool written);
    // After saving: the table read back when everything was written, otherwise kept as it is; then the
    // files that could not be written are told.
    void EndWrite(const std::vector<UnwrittenFile>& unwritten);
    // Shows the table as its files hold it, with the commands of the window instead of those of an import.
    void ShowStoredTable();
    ChooseSheet SheetChooser();
    // The client width the window may take: the screen's work area less the window's frame.
    int WidestClient() const;
    // Brings a field that gets the focus into view.
    void FollowFocus(QWidget* widget);
    // "Tabulari: " and the window's caption, as the editor's dialogs show it.
    Text DialogCaption() const;
    Text Caption() const;
    // Why a typed column file name cannot be used, or empty when it can.
    Text ColumnFileRefusal(const Text& file, int column) const;
    // False when the typed column file is there and is not the column's own, and the user did not say to
    // replace it.
    bool ColumnFileMayReplace(const Text& file, int column) const;
    // True, after telling the user, when a typed text cannot be kept in the table's header line.
    bool HeaderTextsRefused(const ColumnAnswer& answer) const;

    // False, after telling the user, when a table read is too large to hold or the user will not have what
    // it could not keep.
    bool ReadingAccepted(const TableReading& reading) const;
    // Reading the whole table on another thread, which the window's opening starts.
    void StartReadingWhole();
    void ShowReadingProgress();
    // Takes the whole table in place of its first rows, once the user accepts what it could not keep.
    void EndReadingWhole();
    // Commands wait, with the reason in their hints, and the status line shows the progress.
    void SetReading(bool reading);
    // Stops the reading, keeping nothing of it.
    void StopReading();

    TextList& columnAnswers_;
    ColumnChooser& chooser_;
    const QWidget& framedLike_;
    // The database open and all that belongs to it, from ShowDatabase until the window closes.
    std::unique_ptr<OpenTable> open_;
    TableGridModel* model_;
    SteadyNow clock_;
    // While imported rows wait for save or cancel: the row they start at and the columns before them.
    std::optional<std::pair<int, ColumnHeads>> importStart_;
    // The table was read for the next showing (ReadTableToShow).
    bool tableRead_ = false;
    ReadAhead readAhead_;
    // The table shown is the first rows only: the window's opening starts reading the whole.
    bool readWholeNext_ = false;
    std::unique_ptr<WholeTableReading> wholeReading_;
    QProgressBar* readingBar_ = nullptr;
    QTimer* readingTimer_ = nullptr;
    // The commands' own hints, which the reason they wait stands in for meanwhile.
    std::map<QPushButton*, QString> hintsBeforeReading_;
    // The next layout centres the window: the first one of each showing.
    bool centreNext_ = true;
};

} // namespace tabulari
