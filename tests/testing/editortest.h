// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A fresh program folder, catalogue and windows for each editor test, with the dialogs scripted. The
// test program runs offscreen on an 800 x 600 screen (tests/testing/screen.cpp).
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/catalogue/catalogue.h"
#include "core/text/cp1251.h"
#include "gui/catalogue/programwindows.h"
#include "gui/editor/columnchooser.h"
#include "gui/editor/editorwindow.h"
#include "gui/editor/opentable.h"
#include "gui/editor/tablegrid.h"
#include "gui/support/programstate.h"
#include "platform/filereading.h"
#include "platform/program.h"
#include "platform/qtext.h"
#include "platform/safewrite.h"
#include "platform/tablestore.h"
#include "testing/modalanswer.h"
#include "testing/scriptedresponder.h"
#include "testing/tabletestutil.h"
#include "testing/utf8text.h"
#include "testpaths.h"

namespace tabulari {

// Every row of a table as one text per column.
inline std::vector<TextList> RowsOf(const Table& table)
{
    std::vector<TextList> rows(table.rowCount);
    for (int r = 0; r < table.rowCount; ++r) {
        for (int c = 0; c < table.columnCount; ++c)
            rows[r].push_back(table.cells[c][r]);
    }
    return rows;
}

// What the grid shows, grid row by grid row.
inline std::vector<TextList> GridRows(const EditorWindow& form)
{
    const auto* model = static_cast<const TableGridModel*>(form.Controls().grid->model());
    std::vector<TextList> rows(model->rowCount());
    for (int r = 0; r < model->rowCount(); ++r) {
        for (int c = 0; c < model->columnCount(); ++c)
            rows[r].push_back(model->CellText(c, r));
    }
    return rows;
}

// Types the texts into the row's fields, one per column.
inline void Type(EditorWindow& form, const TextList& texts)
{
    for (std::size_t c = 0; c < texts.size(); ++c)
        form.Controls().fieldEdits[c]->setText(ToQString(texts[c]));
}

inline void SelectGridRow(EditorWindow& form, int row)
{
    form.Controls().grid->setCurrentIndex(form.Controls().grid->model()->index(row, 0));
}

// A table as one text: its columns' names and widths, then its rows.
inline Text Shape(const Table& table)
{
    Text shape;
    for (int c = 0; c < table.columnCount; ++c)
        shape += table.columnNames[c] + "/" + table.columnWidths[c] + ";";
    for (int r = 0; r < table.rowCount; ++r) {
        shape += "\n";
        for (int c = 0; c < table.columnCount; ++c)
            shape += table.cells[c][r] + "|";
    }
    return shape;
}

class EditorTest : public ::testing::Test
{
protected:
    EditorTest() : folder(FromQString(dir.path())) { SetProgramFolder(folder); }
    ~EditorTest() override
    {
        forms.reset();
        SetProgramFolder("");
    }

    Text PathOf(const Text& name) const { return folder + "/" + name; }
    bool Exists(const Text& name) const { return QFile::exists(ToQString(PathOf(name))); }
    std::string FileBytes(const Text& name) const
    {
        QFile file(ToQString(PathOf(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<missing>";
    }
    TextList LinesOf(const Text& name) const
    {
        TextList lines;
        EXPECT_TRUE(LoadLines(lines, PathOf(name))) << name;
        return lines;
    }

    // Adds a database without a password to the catalogue and writes its table in its method.
    void Store(const Text& name, const Text& method, const Text& sort, Table table)
    {
        OpenDatabase database;
        database.method = MethodOf(method);
        database.tablePath = EntryPath(name, database.method, folder);
        ASSERT_TRUE(WriteTable(table, database, name).empty());
        AddToCatalogue({name, "", method, sort});
    }
    void AddToCatalogue(const CatalogueEntry& entry)
    {
        TextList lines;
        // No catalogue yet: this entry is its first line.
        static_cast<void>(LoadLines(lines, PathOf("Tabulari.txt")));
        lines.push_back(CatalogueLine(entry));
        ASSERT_TRUE(SaveLines(lines, PathOf("Tabulari.txt")));
    }

    // The table of the catalogue's database `index` as stored on disk now.
    Table OnDisk(long index) const
    {
        TextList catalogue;
        EXPECT_TRUE(LoadLines(catalogue, PathOf("Tabulari.txt")));
        CatalogueEntry entry;
        EXPECT_TRUE(ReadEntry(catalogue, index, entry));
        OpenDatabase database;
        database.method = MethodOf(entry.method);
        // A missing main file is an empty table.
        static_cast<void>(LoadLines(database.tableLines, EntryPath(entry.file, database.method, folder)));
        Table table;
        RereadTable(table, database);
        return table;
    }

    // Opens the catalogue's database `index` as the user does; `work` runs while the editor is shown.
    void Open(long index, const std::function<void(EditorWindow&)>& work)
    {
        if (!forms)
            forms = std::make_unique<ProgramWindows>(program);
        forms->catalogueWindow.Controls().databaseList->setCurrentRow(static_cast<int>(index));
        responder.AnswerModal([work](QWidget* window) {
            if (auto* form = test::As<EditorWindow>(window))
                work(*form);
            return 0;
        });
        forms->catalogueWindow.OpenDatabase();
    }

    // The table the editor has open, with all that belongs to it; only while it is open.
    const OpenTable& Opened() const
    {
        const OpenTable* open = forms ? forms->editorWindow.OpenedTable() : nullptr;
        if (open == nullptr)
            throw std::logic_error("no table is open");
        return *open;
    }
    // Whether nothing of a table is kept: none is open, and none is held in memory.
    bool NothingOpen() const { return !forms || forms->editorWindow.OpenedTable() == nullptr; }

    // Answers the next column chooser with its item `row`; -1 closes it with its close box.
    void Choose(int row)
    {
        responder.AnswerModal([row](QWidget* window) {
            auto* chooser = test::As<ColumnChooser>(window);
            if (chooser == nullptr)
                return 0;
            if (row < 0) {
                chooser->close();
                return 0;
            }
            chooser->Controls().itemList->setCurrentRow(row);
            chooser->Confirm();
            return 0;
        });
    }

    QTemporaryDir dir;
    Text folder;
    test::ScriptedResponder responder;
    ProgramState program;
    std::unique_ptr<ProgramWindows> forms;
};

} // namespace tabulari
