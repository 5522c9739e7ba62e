// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The editor's filters: find by the fields' patterns, and rows whose text in one column repeats.
#include <memory>

#include <QCoreApplication>

#include "core/editor/filters.h"
#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "core/text/percent.h"
#include "gui/editor/editorwindow.h"
#include "gui/editor/opentable.h"
#include "gui/widgets/hintbubble.h"
#include "gui/widgets/longwork.h"

namespace tabulari {
namespace {

// The bubble of a long run: yellow on blue, at `position` on the screen.
HintLook RunBubble(QPoint position)
{
    HintLook look;
    look.position = position;
    look.bubbleColour = Qt::blue;
    look.textColour = Qt::yellow;
    look.fontSize = 8;
    return look;
}

} // namespace

void EditorWindow::FindRows()
{
    MakeDefault(findButton);
    if (open_->table.columnCount == 0)
        return;
    LongWork work(*this, QString::fromUtf8("Поиск строк..."), true, clock_);
    // Stopped, the rows shown stay as they were.
    if (!tabulari::FindRows(open_->table, FieldTexts(), work.Progress()))
        return;
    ShowRows();
    SelectFirstCell();
}

void EditorWindow::ShowDuplicates()
{
    Table& table = open_->table;
    const int column = table.columnCount > 0 ? ChooseColumn(false) : -1;
    if (column < 0 || column >= table.columnCount)
        return;
    // The only sign of a long run: a bubble over the window, from the first second on.
    std::unique_ptr<HintBubble> bubble;
    const auto progress = [&](double part, double whole) {
        if (!bubble)
            bubble = std::make_unique<HintBubble>(RunBubble({x() + 3, y() + 29}));
        bubble->SetText(FormatText(FromUtf8("\"Одинаковые строки\": %s"), {FormatProgress(5, part, whole)}));
        // The run holds the event loop; let the window system show and paint the bubble, and nothing else.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    LongWork work(*this, QString::fromUtf8("Поиск одинаковых строк..."), true, clock_);
    const bool ended = tabulari::ShowDuplicates(table, column, progress, clock_, work.Progress());
    bubble.reset();
    if (ended)
        ShowRows();
}

} // namespace tabulari
