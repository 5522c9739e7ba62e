// The column chooser (TForm3): picks a column of the open table, or a worksheet of a workbook.
#pragma once

#include <QDialog>

#include "core/text/textlist.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace tabulari {

// Its caption follows the editor's: the owner of both windows connects them.
class TForm3 : public QDialog
{
    Q_OBJECT

public:
    TForm3();

    QLabel* Label1;
    QListWidget* ListBox1;
    QPushButton* Button1; // OK, the default button
    QPushButton* Button2; // Отмена

    // The index of the item confirmed by the last showing, or -1.
    int ChooserResult = -1;

    // Shows `items` under `label` modally; the index of the confirmed item, or -1.
    int Choose(const Text& label, const TextList& items);
    // The worksheet to read from a workbook, or -1 when the user cancels.
    int ChooseSheet(const TextList& names);

    void FormShow();
    void Button1Click();
    void Button2Click();
    void ListBox1DblClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Takes the selected item as the result and closes, or stays open when no item is selected.
    void ConfirmSelection();
};

} // namespace tabulari
