// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The column chooser: picks a column of the open table, or a worksheet of a workbook. It works on the names
// it is given and changes nothing: the caller gets the index chosen.
#pragma once

#include <QDialog>

#include "core/text/textlist.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace tabulari {

// The chooser's controls, which the window makes and its own code uses by name. Others read and press
// them only through ColumnChooser::Controls(), as the tests do.
struct ChooserControls {
    QLabel* promptLabel = nullptr;
    QListWidget* itemList = nullptr;
    QPushButton* okButton = nullptr;     // OK, the default button
    QPushButton* cancelButton = nullptr; // Отмена
};

// Its caption follows the editor's: the owner of both windows connects them.
class ColumnChooser : public QDialog, private ChooserControls
{
    Q_OBJECT

public:
    ColumnChooser();

    // The window's controls, for reading and pressing them; none can be replaced from outside.
    const ChooserControls& Controls() const { return *this; }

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
