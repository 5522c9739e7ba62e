/*
 * Builds a fixed-layout modal dialog that serves as one round of question and answer. AskDatabase
 * copies the question into the controls, blocks while the dialog is shown and reads the same
 * controls back into the answer. The controls are the only store for the typed values, so the
 * object can be used again and each call overwrites what the last one left. Only an accepted "OK"
 * sets DialogConfirmed, which callers must look at before they use the other fields. MethodButton
 * ties storage methods to radio buttons for both filling and reading.
 */
#include "gui/catalogue/Unit5.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "gui/support/dialogparts.h"
#include "gui/support/dialogs.h"
#include "platform/qtext.h"
#include "gui/support/typedtext.h"

namespace tabulari {
namespace {

// The field hides its text behind "*", whatever the style would show.
void ShowPasswordStars(QLineEdit& edit)
{
    edit.setEchoMode(QLineEdit::Password);
    // 42 is the character code of "*"; the property takes a number, not the character itself.
    edit.setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

QLabel* AddLabel(QWidget* parent, int top, const char* text = "")
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->move(8, top);
    label->adjustSize();
    return label;
}

QLineEdit* AddEdit(QWidget* parent, int top, bool password)
{
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(8, top, 321, 21);
    if (password)
        ShowPasswordStars(*edit);
    return edit;
}

QRadioButton* AddRadio(QWidget* parent, int top, const char* text)
{
    auto* radio = new QRadioButton(QString::fromUtf8(text), parent);
    radio->setGeometry(8, top, 321, 17);
    return radio;
}

void SetLabel(QLabel* label, const Text& text)
{
    label->setText(ToQString(text));
    // No layout manages the labels, so each must be resized to its new text or a longer one would
    // be cut off.
    label->adjustSize();
}

} // namespace

TForm5::TForm5()
{
    SetUpWindow(*this, Qt::Dialog, TitleButtons::None);
    SetClientSize(*this, 335, 232);

    Label1 = AddLabel(this, 8);
    Edit1 = AddEdit(this, 24, false);
    Label2 = AddLabel(this, 48);
    Edit2 = AddEdit(this, 64, true);
    Label3 = AddLabel(this, 88);
    Edit3 = AddEdit(this, 104, true);
    Label4 = AddLabel(this, 128, "Выберите способ сохранения:");
    RadioButton1 = AddRadio(this, 144, "Способ 1 (каждый столбец сохранять в отдельном файле)");
    RadioButton2 = AddRadio(this, 160, "Способ 2 (все столбцы сохранять в одном файле)");
    RadioButton3 = AddRadio(this, 176, "Способ 3 (формат *.XML / Excel)");
    // The three radio buttons share one parent, so Qt makes them exclusive: checking one unchecks
    // the others.
    RadioButton1->setChecked(true);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setGeometry(80, 200, 75, 25);
    Button1->setDefault(true);
    Button2 = new QPushButton(QString::fromUtf8("Отмена"), this);
    Button2->setGeometry(168, 200, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &TForm5::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm5::Button2Click);
}

DatabaseAnswer TForm5::AskDatabase(const DatabaseQuestion& question)
{
    // Cleared on every call, or a dialog cancelled now would still report the "OK" of an earlier
    // round.
    DialogConfirmed = false;
    SetLabel(Label1, question.label1);
    SetLabel(Label2, question.label2);
    SetLabel(Label3, question.label3);
    Edit1->setText(ToQString(question.name));
    Edit2->setText(ToQString(question.password));
    Edit3->setText(ToQString(question.passwordAgain));
    MethodButton(question.method)->setChecked(true);
    Edit1->setEnabled(question.nameEnabled);
    Edit2->setEnabled(question.passwordEnabled);
    Edit3->setEnabled(question.passwordAgainEnabled);

    ShowModal(this);

    DatabaseAnswer answer;
    // Read back after a cancel as well, and from disabled fields too, which return what the
    // question put there.
    answer.name = FromQString(Edit1->text());
    answer.password = FromQString(Edit2->text());
    answer.passwordAgain = FromQString(Edit3->text());
    answer.method = CheckedMethod();
    answer.confirmed = DialogConfirmed;
    return answer;
}

QRadioButton* TForm5::MethodButton(StorageMethod method) const
{
    switch (method) {
    case StorageMethod::ColumnFiles:
        return RadioButton1;
    case StorageMethod::TagLines:
        return RadioButton2;
    case StorageMethod::Workbook:
        return RadioButton3;
    }
    // Reached only by a value outside the enumerators; callers use the pointer unchecked, so it
    // must not be null.
    return RadioButton1;
}

StorageMethod TForm5::CheckedMethod() const
{
    // Two buttons are enough to ask: when neither is checked, the method is ColumnFiles.
    for (const StorageMethod method : {StorageMethod::Workbook, StorageMethod::TagLines}) {
        if (MethodButton(method)->isChecked())
            return method;
    }
    return StorageMethod::ColumnFiles;
}

void TForm5::showEvent(QShowEvent* event)
{
    // FormShow: the caption is the application title; the dialog opens in the middle of the screen.
    setWindowTitle(ToQString(ApplicationTitle()));
    CentreOnScreen(*this);
    QDialog::showEvent(event);
}

void TForm5::Button1Click()
{
    // A name is a file name, where "?" cannot stand for what the code page lacks: the dialog stays open.
    const QString unencodable = UnencodableCharacters(Edit1->text());
    // A disabled name is let through, since the user could not correct it and "OK" would never
    // succeed.
    if (Edit1->isEnabled() && !unencodable.isEmpty()) {
        // Both values go into one arg() call, which replaces them in a single pass: a "%2" typed
        // in the name stays as it is.
        UnicodeInfoBox("", QString::fromUtf8("Название \"%1\" не годится для имени файла!\nЗнаков %2 нет в "
                                             "кодировке Windows-1251.\nВведите другое название.")
                               .arg(Edit1->text(), unencodable));
        return;
    }
    DialogConfirmed = true;
    accept();
}

void TForm5::Button2Click()
{
    // DialogConfirmed is still false from the start of AskDatabase, so nothing needs resetting
    // here.
    reject();
}

} // namespace tabulari
