// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The CSV window: how a CSV file is to be read (encoding, separator, a first row of names), with its first
// rows shown as they will be read, before the whole file is read.
#pragma once

#include <optional>

#include <QDialog>

#include "core/storage/csvchoices.h"
#include "core/text/text.h"

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace tabulari {

// The rows the window shows.
inline constexpr int kCsvPreviewRows = 8;

class CsvWindow : public QDialog
{
    Q_OBJECT

public:
    // Starts with `choices` (those the file suggests).
    CsvWindow(const Text& path, const CsvChoices& choices);

    // The choices as the controls stand; the separator of "другой знак" only when one usable character
    // is typed.
    std::optional<CsvChoices> Choices() const;

    QComboBox* EncodingBox() const { return encodingBox_; }
    QRadioButton* SeparatorButton(char separator) const;
    QRadioButton* OtherSeparatorButton() const { return otherButton_; }
    QLineEdit* OtherSeparatorEdit() const { return otherEdit_; }
    QCheckBox* HeaderBox() const { return headerBox_; }
    QTableWidget* Preview() const { return preview_; }
    QPushButton* OkButton() const { return okButton_; }
    QPushButton* CancelButton() const { return cancelButton_; }

protected:
    // Esc is bound to no button, as in the program's other dialogs.
    void keyPressEvent(QKeyEvent* event) override;

private:
    int AddEncoding(int top, const CsvChoices& choices);
    int AddSeparators(int top, const CsvChoices& choices);
    void AddButtons(int top);
    void ShowPreview();
    void AcceptIfChosen();

    Text path_;
    QComboBox* encodingBox_ = nullptr;
    QRadioButton* commaButton_ = nullptr;
    QRadioButton* semicolonButton_ = nullptr;
    QRadioButton* tabButton_ = nullptr;
    QRadioButton* otherButton_ = nullptr;
    QLineEdit* otherEdit_ = nullptr;
    QCheckBox* headerBox_ = nullptr;
    QTableWidget* preview_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

// Asks how the CSV file `path` is to be read, starting from `choices`; true on "OK", with `choices` as
// chosen. Like the other questions it goes through the responder first.
bool AskCsvChoices(const Text& path, CsvChoices& choices);

} // namespace tabulari
