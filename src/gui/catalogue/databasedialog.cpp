// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/catalogue/databasedialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "gui/catalogue/password.h"
#include "gui/dialogs/dialogparts.h"
#include "gui/dialogs/measures.h"
#include "gui/dialogs/messages.h"
#include "gui/dialogs/typedtext.h"
#include "platform/qtext.h"

namespace tabulari {
namespace {

// The field hides its text behind "*", whatever the style would show.
void ShowPasswordStars(QLineEdit& edit)
{
    edit.setEchoMode(QLineEdit::Password);
    // The value 42 is the character code of "*". The rule is set on the widget itself, so it wins
    // over the mask character of the platform style.
    edit.setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

// The empty default is for the labels whose wording comes with each question: AskDatabase fills
// those through SetLabel.
QLabel* AddLabel(QWidget* parent, int top, const char* text = "")
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->move(8, top);
    label->adjustSize();
    return label;
}

// The field starts at 8 and is 321 wide, so it ends at 329 and leaves 6 pixels of the 335-pixel
// client width.
QLineEdit* AddEdit(QWidget* parent, int top, bool password)
{
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(8, top, 321, 21);
    if (password)
        ShowPasswordStars(*edit);
    return edit;
}

// Radio buttons with the same parent exclude one another by default in Qt. The three methods
// therefore form one group without a QButtonGroup, as long as no other choice is added to this
// parent.
QRadioButton* AddRadio(QWidget* parent, int top, const char* text)
{
    auto* radio = new QRadioButton(QString::fromUtf8(text), parent);
    radio->setGeometry(8, top, 321, 17);
    return radio;
}

void SetLabel(QLabel* label, const Text& text)
{
    // No layout manages the labels, so the size has to be fitted again after the text changes;
    // otherwise a longer text would be cut off at the old width.
    label->setText(ToQString(text));
    label->adjustSize();
}

} // namespace

DatabaseDialog::DatabaseDialog()
{
    SetUpWindow(*this, Qt::Dialog, TitleButtons::None);
    SetClientSize(*this, 335, 262);

    nameLabel = AddLabel(this, 8);
    nameEdit = AddEdit(this, 24, false);
    passwordLabel = AddLabel(this, 48);
    passwordEdit = AddEdit(this, 64, true);
    passwordAgainLabel = AddLabel(this, 88);
    passwordAgainEdit = AddEdit(this, 104, true);
    // What the password does, where it is set: it keeps this program out, nothing else.
    passwordNote = new QLabel(QString::fromUtf8(kPasswordNote), this);
    passwordNote->setWordWrap(true);
    passwordNote->setGeometry(8, 128, 321, 28);
    methodLabel = AddLabel(this, 158, "Выберите способ сохранения:");
    columnFilesButton = AddRadio(this, 174, "Способ 1 (каждый столбец сохранять в отдельном файле)");
    tagLinesButton = AddRadio(this, 190, "Способ 2 (все столбцы сохранять в одном файле)");
    workbookButton = AddRadio(this, 206, "Способ 3 (формат *.XML / Excel)");
    columnFilesButton->setChecked(true);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setGeometry(80, 230, kButtonWidth, kButtonHeight);
    okButton->setDefault(true);
    cancelButton = new QPushButton(QString::fromUtf8("Отмена"), this);
    cancelButton->setGeometry(168, 230, kButtonWidth, kButtonHeight);
    connect(okButton, &QPushButton::clicked, this, &DatabaseDialog::Confirm);
    connect(cancelButton, &QPushButton::clicked, this, &DatabaseDialog::Cancel);
}

DatabaseAnswer DatabaseDialog::AskDatabase(const DatabaseQuestion& question)
{
    // The same dialog can be asked again, so the flag is cleared on each call; an "OK" from an
    // earlier question would otherwise make a later cancel look confirmed.
    dialogConfirmed = false;
    SetLabel(nameLabel, question.label1);
    SetLabel(passwordLabel, question.label2);
    SetLabel(passwordAgainLabel, question.label3);
    nameEdit->setText(ToQString(question.name));
    passwordEdit->setText(ToQString(question.password));
    passwordAgainEdit->setText(ToQString(question.passwordAgain));
    // Checking this button unchecks the other two, which drops the choice left from the question
    // before.
    MethodButton(question.method)->setChecked(true);
    nameEdit->setEnabled(question.nameEnabled);
    passwordEdit->setEnabled(question.passwordEnabled);
    passwordAgainEdit->setEnabled(question.passwordAgainEnabled);

    ShowModal(this);

    // The widgets keep their contents after the dialog closes. The answer therefore carries the
    // typed values even after a cancel, and a caller has to look at `confirmed` before using them.
    DatabaseAnswer answer;
    answer.name = FromQString(nameEdit->text());
    answer.password = FromQString(passwordEdit->text());
    answer.passwordAgain = FromQString(passwordAgainEdit->text());
    answer.method = CheckedMethod();
    answer.confirmed = dialogConfirmed;
    return answer;
}

QRadioButton* DatabaseDialog::MethodButton(StorageMethod method) const
{
    switch (method) {
    case StorageMethod::ColumnFiles:
        return columnFilesButton;
    case StorageMethod::TagLines:
        return tagLinesButton;
    case StorageMethod::Workbook:
        return workbookButton;
    }
    // Reached only by a value outside the three enumerators, so the caller gets a button rather
    // than a null pointer.
    return columnFilesButton;
}

StorageMethod DatabaseDialog::CheckedMethod() const
{
    // Two buttons are tested and method 1 is what remains. With TagLines checked, the Workbook
    // test fails first, then TagLines is returned; with neither checked, the result is
    // ColumnFiles.
    for (const StorageMethod method : {StorageMethod::Workbook, StorageMethod::TagLines}) {
        if (MethodButton(method)->isChecked())
            return method;
    }
    return StorageMethod::ColumnFiles;
}

void DatabaseDialog::showEvent(QShowEvent* event)
{
    // Each time: the caption is the application title; the dialog opens in the middle of the screen.
    setWindowTitle(ToQString(ApplicationTitle()));
    CentreOnScreen(*this);
    QDialog::showEvent(event);
}

void DatabaseDialog::Confirm()
{
    // A name is a file name, where "?" cannot stand for what the code page lacks: the dialog stays open.
    const QString unencodable = UnencodableCharacters(nameEdit->text());
    if (nameEdit->isEnabled() && !unencodable.isEmpty()) {
        UnicodeInfoBox("", QString::fromUtf8("Название \"%1\" не годится для имени файла!\nЗнаков %2 нет в "
                                             "кодировке Windows-1251.\nВведите другое название.")
                               .arg(nameEdit->text(), unencodable));
        return;
    }
    // A password that could never be typed back is refused here, so that nothing typed has to be typed again.
    // Two that differ are the caller's to tell.
    const Text password = FromQString(passwordEdit->text());
    if (passwordEdit->isEnabled() && password == FromQString(passwordAgainEdit->text()) &&
        PasswordRefused(password)) {
        passwordEdit->setFocus();
        return;
    }
    dialogConfirmed = true;
    accept();
}

void DatabaseDialog::Cancel()
{
    // The flag stays false as AskDatabase set it, which is what marks the answer as not confirmed.
    reject();
}

} // namespace tabulari
