// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/editor/columnchooser.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include "core/text/cp1251.h"
#include "gui/dialogs/dialogparts.h"
#include "gui/dialogs/measures.h"
#include "gui/dialogs/messages.h"
#include "platform/qtext.h"

namespace tabulari {
namespace {

constexpr int kClientWidth = 192;

} // namespace

ColumnChooser::ColumnChooser()
{
    SetUpWindow(*this, Qt::Dialog, TitleButtons::Close);

    promptLabel = new QLabel(QString::fromUtf8("Выберите столбец:"), this);
    promptLabel->move(kMargin, kMargin);
    promptLabel->setTextFormat(Qt::PlainText);
    promptLabel->setWordWrap(true);
    itemList = AddItemList(*this, QRect(kMargin, kListTop, 177, 4), kItemHeight, LongItems::Scroll);
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setGeometry(16, 0, kButtonWidth, kButtonHeight);
    okButton->setDefault(true);
    cancelButton = new QPushButton(QString::fromUtf8("Отмена"), this);
    cancelButton->setGeometry(104, 0, kButtonWidth, kButtonHeight);

    connect(okButton, &QPushButton::clicked, this, &ColumnChooser::Confirm);
    connect(cancelButton, &QPushButton::clicked, this, &ColumnChooser::Cancel);
    connect(itemList, &QListWidget::itemDoubleClicked, this, &ColumnChooser::ItemDoubleClicked);
}

// The result is reset first, so that cancelling or closing does not return the index from an
// earlier showing. The prompt and the items must be in place before ShowModal, because FormShow
// measures them.
int ColumnChooser::Choose(const Text& label, const TextList& items)
{
    chooserResult = -1;
    // A label wider than the window goes on as many lines as it needs; the list moves down under it.
    promptLabel->setText(ToQString(label));
    promptLabel->resize(kClientWidth - 2 * kMargin, promptLabel->heightForWidth(kClientWidth - 2 * kMargin));
    itemList->clear();
    for (const Text& item : items)
        itemList->addItem(ToQString(item));
    ShowModal(this);
    return chooserResult;
}

int ColumnChooser::ChooseSheet(const TextList& names)
{
    return Choose(FromUtf8("Выберите лист Excel (базу данных):"), names);
}

void ColumnChooser::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FitToItems();
}

void ColumnChooser::FitToItems()
{
    const int listHeight =
        std::min(kItemHeight * itemList->count() + 4, screen()->availableGeometry().height() / 2);
    const int extraLines = promptLabel->height() - promptLabel->heightForWidth(QWIDGETSIZE_MAX);
    itemList->setGeometry(itemList->x(), kListTop + std::max(extraLines, 0), itemList->width(), listHeight);
    const int buttonTop = itemList->y() + listHeight + kMargin;
    okButton->move(okButton->x(), buttonTop);
    cancelButton->move(cancelButton->x(), buttonTop);
    SetClientSize(*this, kClientWidth, buttonTop + okButton->height() + kMargin);
    CentreOnScreen(*this);
}

void ColumnChooser::Confirm()
{
    ConfirmSelection();
}

void ColumnChooser::ConfirmSelection()
{
    // Stored before the check, and accepted only from 0 up, so OK without a selection does not
    // close the window.
    chooserResult = static_cast<int>(SelectedRow(*itemList));
    if (chooserResult >= 0)
        accept();
}

// Leaves chooserResult alone: it is still negative here, since a valid index would already have
// closed the window.
void ColumnChooser::Cancel()
{
    reject();
}

void ColumnChooser::ItemDoubleClicked()
{
    ConfirmSelection();
}

} // namespace tabulari
