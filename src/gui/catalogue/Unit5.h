// The new-database dialog (TForm5): a name, a password typed twice and a storage method.
#pragma once

#include <QDialog>

#include "core/storage/storagemethod.h"
#include "core/text/text.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tabulari {

struct DatabaseQuestion {
    Text label1, label2, label3;
    Text name, password, passwordAgain;
    StorageMethod method = StorageMethod::ColumnFiles;
    bool nameEnabled = true, passwordEnabled = true, passwordAgainEnabled = true;
};

struct DatabaseAnswer {
    bool confirmed = false;
    Text name, password, passwordAgain;
    StorageMethod method = StorageMethod::ColumnFiles;
};

class TForm5 : public QDialog
{
    Q_OBJECT

public:
    TForm5();

    // Fills the dialog, shows it modally and reads it back however it was closed; confirmed only by "OK".
    DatabaseAnswer AskDatabase(const DatabaseQuestion& question);

    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QLabel* Label3;
    QLineEdit* Edit3;
    QLabel* Label4;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QPushButton* Button1; // OK, the default button
    QPushButton* Button2; // Отмена

    bool DialogConfirmed = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Button1Click();
    void Button2Click();
    // The radio button that offers `method`, and the method whose button is checked.
    QRadioButton* MethodButton(StorageMethod method) const;
    StorageMethod CheckedMethod() const;
};

} // namespace tabulari
