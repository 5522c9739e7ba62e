// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The column chooser: picks a column of the open table, or a worksheet of a workbook.
#pragma once

#include <QDialog>

#include "core/text/textlist.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace tabulari {

// Its caption follows the editor's: the owner of both windows connects them.
class ColumnChooser : public QDialog
{
    Q_OBJECT

public:
    ColumnChooser();

    QLabel* promptLabel;
    QListWidget* itemList;
    QPushButton* okButton;     // OK, the default button
    QPushButton* cancelButton; // Отмена

    // The index of the item confirmed by the last showing, or -1.
    int chooserResult = -1;

    // Shows `items` under `label` modally; the index of the confirmed item, or -1.
    int Choose(const Text& label, const TextList& items);
    // The worksheet to read from a workbook, or -1 when the user cancels.
    int ChooseSheet(const TextList& names);

    void FitToItems();
    void Confirm();
    void Cancel();
    void ItemDoubleClicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Takes the selected item as the result and closes, or stays open when no item is selected.
    void ConfirmSelection();
};

} // namespace tabulari
