// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/dialogs/csvwindow.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "core/text/cp1251.h"
#include "gui/dialogs/dialogparts.h"
#include "gui/dialogs/measures.h"
#include "gui/dialogs/messages.h"
#include "platform/csvfile.h"
#include "platform/qtext.h"

namespace tabulari {
namespace {

constexpr int kClientWidth = 560;
constexpr int kPreviewHeight = 180;
constexpr int kRowHeight = 18;
constexpr int kMaxColumnWidth = 200;

// The encodings as the box lists them; UTF-8 with and without its mark read alike, and UTF-16 reads in
// the byte order its mark names.
struct ShownEncoding {
    const char* name;
    TextEncoding encoding;
};
constexpr ShownEncoding kEncodings[] = {
    {"UTF-8", TextEncoding::Utf8},
    {"UTF-8 с BOM", TextEncoding::Utf8},
    {"Windows-1251", TextEncoding::Windows1251},
    {"KOI8-R", TextEncoding::Koi8R},
    {"CP866", TextEncoding::Cp866},
    {"UTF-16", TextEncoding::Utf16Le},
};
constexpr int kUtf8WithMark = 1;
constexpr int kUtf16 = 5;

int EncodingIndex(const CsvChoices& choices, bool utf8Mark)
{
    switch (choices.encoding) {
    case TextEncoding::Utf8:
        return utf8Mark ? kUtf8WithMark : 0;
    case TextEncoding::Windows1251:
        return 2;
    case TextEncoding::Koi8R:
        return 3;
    case TextEncoding::Cp866:
        return 4;
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be:
        return kUtf16;
    }
    return 0;
}

QLabel* AddLabel(QWidget& parent, const char* utf8, int left, int top)
{
    auto* label = new QLabel(QString::fromUtf8(utf8), &parent);
    label->adjustSize();
    label->move(left, top);
    return label;
}

QRadioButton* AddRadio(QWidget& parent, const char* utf8, int left, int top)
{
    auto* button = new QRadioButton(QString::fromUtf8(utf8), &parent);
    button->adjustSize();
    button->move(left, top);
    return button;
}

} // namespace

CsvWindow::CsvWindow(const Text& path, const CsvChoices& choices) : path_(path)
{
    SetUpDialog(*this, FromUtf8("Чтение файла CSV"));
    auto* file = AddWrappedLabel(*this, ToQString(FromUtf8("Файл: ") + path), kMargin, kMargin,
                                 kClientWidth - 2 * kMargin);
    int top = AddEncoding(BottomOf(*file) + kMargin, choices);
    top = AddSeparators(top, choices);
    headerBox_ = new QCheckBox(QString::fromUtf8("Первая строка содержит названия столбцов"), this);
    headerBox_->setChecked(choices.header);
    headerBox_->adjustSize();
    headerBox_->move(kMargin, top);
    QLabel* rows = AddLabel(*this, "Первые строки так, как они будут прочитаны:", kMargin,
                            BottomOf(*headerBox_) + kMargin);
    preview_ = new QTableWidget(this);
    preview_->setGeometry(kMargin, BottomOf(*rows) + 4, kClientWidth - 2 * kMargin, kPreviewHeight);
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview_->setSelectionMode(QAbstractItemView::NoSelection);
    preview_->setWordWrap(false);
    QHeaderView& rowHeads = *preview_->verticalHeader();
    rowHeads.setVisible(false);
    rowHeads.setMinimumSectionSize(kRowHeight);
    rowHeads.setDefaultSectionSize(kRowHeight);
    rowHeads.setSectionResizeMode(QHeaderView::Fixed);
    AddButtons(BottomOf(*preview_) + kMargin);
    connect(encodingBox_, &QComboBox::currentIndexChanged, this, &CsvWindow::ShowPreview);
    for (QRadioButton* button : {commaButton_, semicolonButton_, tabButton_, otherButton_})
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                ShowPreview();
        });
    connect(otherEdit_, &QLineEdit::textEdited, this, [this] {
        otherButton_->setChecked(true);
        ShowPreview();
    });
    connect(headerBox_, &QCheckBox::toggled, this, &CsvWindow::ShowPreview);
    ShowPreview();
    CentreOnScreen(*this);
}

int CsvWindow::AddEncoding(int top, const CsvChoices& choices)
{
    QLabel* label = AddLabel(*this, "Кодировка:", kMargin, top + 3);
    encodingBox_ = new QComboBox(this);
    for (const ShownEncoding& shown : kEncodings)
        encodingBox_->addItem(QString::fromUtf8(shown.name));
    encodingBox_->setGeometry(RightOf(*label) + kMargin, top, 150, kEditHeight);
    encodingBox_->setCurrentIndex(
        EncodingIndex(choices, choices.encoding == TextEncoding::Utf8 && CsvFileMark(path_).has_value()));
    return BottomOf(*encodingBox_) + kMargin;
}

int CsvWindow::AddSeparators(int top, const CsvChoices& choices)
{
    QLabel* label = AddLabel(*this, "Разделитель полей:", kMargin, top);
    const int buttons = BottomOf(*label) + 4;
    commaButton_ = AddRadio(*this, "запятая", kMargin, buttons);
    semicolonButton_ = AddRadio(*this, "точка с запятой", RightOf(*commaButton_) + 12, buttons);
    tabButton_ = AddRadio(*this, "табуляция", RightOf(*semicolonButton_) + 12, buttons);
    otherButton_ = AddRadio(*this, "другой знак:", RightOf(*tabButton_) + 12, buttons);
    otherEdit_ = new QLineEdit(this);
    otherEdit_->setMaxLength(1);
    otherEdit_->setGeometry(RightOf(*otherButton_) + 4, buttons - 2, 30, kEditHeight);
    if (QRadioButton* known = SeparatorButton(choices.separator)) {
        known->setChecked(true);
    } else {
        otherButton_->setChecked(true);
        otherEdit_->setText(ToQString(Text(1, choices.separator)));
    }
    return BottomOf(*otherEdit_) + kMargin;
}

void CsvWindow::AddButtons(int top)
{
    okButton_ = AddButton(*this, QStringLiteral("OK"), 0, top);
    okButton_->move(kClientWidth / 2 - okButton_->width() - 4, top);
    okButton_->setDefault(true);
    cancelButton_ = AddButton(*this, QStringLiteral("Отмена"), kClientWidth / 2 + 4, top);
    connect(okButton_, &QPushButton::clicked, this, &CsvWindow::AcceptIfChosen);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    SetClientSize(*this, kClientWidth, BottomOf(*okButton_) + kMargin);
}

QRadioButton* CsvWindow::SeparatorButton(char separator) const
{
    switch (separator) {
    case ',':
        return commaButton_;
    case ';':
        return semicolonButton_;
    case '\t':
        return tabButton_;
    default:
        return nullptr;
    }
}

std::optional<CsvChoices> CsvWindow::Choices() const
{
    CsvChoices choices;
    const int index = encodingBox_->currentIndex();
    choices.encoding = kEncodings[index < 0 ? 0 : index].encoding;
    if (index == kUtf16) {
        if (const std::optional<ByteOrderMark> mark = CsvFileMark(path_);
            mark && mark->encoding == TextEncoding::Utf16Be)
            choices.encoding = TextEncoding::Utf16Be;
    }
    choices.header = headerBox_->isChecked();
    if (commaButton_->isChecked()) {
        choices.separator = ',';
    } else if (semicolonButton_->isChecked()) {
        choices.separator = ';';
    } else if (tabButton_->isChecked()) {
        choices.separator = '\t';
    } else {
        const Text typed = FromQString(otherEdit_->text());
        if (typed.size() != 1 || !UsableSeparator(typed[0]))
            return std::nullopt;
        choices.separator = typed[0];
    }
    return choices;
}

void CsvWindow::ShowPreview()
{
    preview_->clear();
    preview_->setRowCount(0);
    preview_->setColumnCount(0);
    const std::optional<CsvChoices> choices = Choices();
    Table table;
    if (!choices || !PreviewCsvFile(path_, *choices, kCsvPreviewRows, table))
        return;
    preview_->setColumnCount(table.columnCount);
    preview_->setRowCount(table.rowCount);
    QStringList names;
    for (int column = 0; column < table.columnCount; ++column)
        names.push_back(ToQString(table.columnNames[column]));
    preview_->setHorizontalHeaderLabels(names);
    for (int column = 0; column < table.columnCount; ++column) {
        for (int row = 0; row < table.rowCount; ++row)
            preview_->setItem(row, column, new QTableWidgetItem(ToQString(table.cells[column][row])));
    }
    // As wide as the texts, but a long one does not push the other columns out of sight.
    preview_->resizeColumnsToContents();
    for (int column = 0; column < table.columnCount; ++column)
        preview_->setColumnWidth(column, std::min(preview_->columnWidth(column) + 8, kMaxColumnWidth));
}

void CsvWindow::AcceptIfChosen()
{
    if (!Choices()) {
        InfoBox("", FromUtf8("Введите один знак, которым разделены поля (не кавычку)."));
        otherEdit_->setFocus();
        return;
    }
    accept();
}

void CsvWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool AskCsvChoices(const Text& path, CsvChoices& choices)
{
    if (DialogResponder* responder = CurrentDialogResponder())
        return responder->CsvFileChoices(path, choices);
    CsvWindow window(path, choices);
    if (window.exec() != QDialog::Accepted)
        return false;
    choices = *window.Choices();
    return true;
}

} // namespace tabulari
