// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/dialogs/inputwindow.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/text/cp1251.h"
#include "core/text/editmask.h"
#include "gui/dialogs/dialogparts.h"
#include "gui/dialogs/messages.h"
#include "gui/dialogs/typedtext.h"
#include "platform/qtext.h"

namespace tabulari {
namespace {

// Builds a modal question with one or more prompted edit fields and hands back what was typed.
// RunInputWindow is the way in: it does not nest, keeps the window on the stack and copies the
// answers out before the window is destroyed. The constructor works from top to bottom and each
// step needs the one before: fields, then side buttons placed against those fields, then OK and
// cancel below the last field. OK goes through OkClick, which can refuse and leave the window
// open.
constexpr int kMinEditWidth = 200;
constexpr int kPromptWrap = 700;

// Set while RunInputWindow has a window up. It serves as a flag against nesting and is not
// dereferenced.
InputWindow* openWindow = nullptr;

void SetPasswordChar(QLineEdit& edit, char passwordChar)
{
    // The style sheet takes the character as its Unicode number, so '*' becomes
    // "lineedit-password-character: 42". A character that cannot be printed is replaced by the
    // star.
    QChar shown = ToQString(Text(1, passwordChar)).at(0);
    if (!shown.isPrint()) {
        shown = QLatin1Char('*');
    }
    edit.setEchoMode(QLineEdit::Password);
    edit.setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: %1; }").arg(shown.unicode()));
}

} // namespace

InputWindow::InputWindow(const Text& caption, const InputFields& fields,
                         const std::vector<SideButton>& sideButtons)
{
    SetUpDialog(*this, caption);
    int width = AddFields(fields);
    width = AddSideButtons(width, sideButtons);
    AddOkCancel(width + 16);
    CentreOnScreen(*this);
    edits_.front()->setFocus();
}

int InputWindow::AddFields(const InputFields& fields)
{
    int width = kMinEditWidth;
    int top = 8;
    for (const InputField& field : fields) {
        QLabel* label = AddWrappedLabel(*this, WindowText(field.prompt), 8, top, kPromptWrap);
        width = std::max(width, label->width());
        auto* edit = new QLineEdit(this);
        edit->setGeometry(8, BottomOf(*label) + 8, width, kEditHeight);
        if (field.passwordChar != '\0') {
            SetPasswordChar(*edit, field.passwordChar);
        }
        edit->setInputMask(ToQString(QtInputMask(field.mask)));
        edit->setText(ToQString(field.defaultText));
        labels_.push_back(label);
        edits_.push_back(edit);
        top = BottomOf(*edit) + 8;
    }
    for (QLineEdit* edit : edits_) {
        edit->resize(width, kEditHeight);
    }
    return width;
}

int InputWindow::AddSideButtons(int width, const std::vector<SideButton>& sideButtons)
{
    const std::size_t count = std::min(edits_.size(), sideButtons.size());
    for (std::size_t k = 0; k < count; ++k) {
        const QLineEdit& edit = *edits_[k];
        QPushButton* button =
            AddButton(*this, ToQString(sideButtons[k].caption), RightOf(edit) + 8, edit.y() - 4);
        if (const ButtonHandler& handler = sideButtons[k].handler) {
            connect(button, &QPushButton::clicked, this, [handler, button] { handler(button); });
        }
        width = std::max(width, RightOf(*button) - 8);
        sideButtons_.push_back(button);
    }
    return width;
}

void InputWindow::AddOkCancel(int clientWidth)
{
    const int top = BottomOf(*edits_.back()) + 8;
    okButton_ = AddButton(*this, QStringLiteral("OK"), 0, top);
    okButton_->move(clientWidth / 2 - okButton_->width() - 4, top);
    okButton_->setDefault(true);
    cancelButton_ = AddButton(*this, QStringLiteral("Отмена"), clientWidth / 2 + 4, top);
    connect(okButton_, &QPushButton::clicked, this, &InputWindow::AcceptIfAnswered);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    SetClientSize(*this, clientWidth, BottomOf(*okButton_) + 8);
}

void InputWindow::AcceptIfAnswered()
{
    accepted_ = std::any_of(edits_.begin(), edits_.end(),
                            [](const QLineEdit* edit) { return !edit->text().isEmpty(); });
    if (!accepted_) {
        InfoBox(Text(), FromUtf8("Пожалуйста, введите требуемые данные!"));
        return;
    }
    // A password is never quoted; one with such characters is refused by what it is compared with.
    QStringList typed;
    for (const QLineEdit* edit : edits_) {
        if (edit->echoMode() == QLineEdit::Normal)
            typed.push_back(edit->text());
    }
    // "Нет" leaves the dialog open with what was typed.
    if (!StoreTyped(typed)) {
        accepted_ = false;
        return;
    }
    accept();
}

TextList InputWindow::Answers() const
{
    TextList answers;
    for (const QLineEdit* edit : edits_) {
        answers.push_back(TrimSpaces(FromQString(edit->text())));
    }
    return answers;
}

void InputWindow::keyPressEvent(QKeyEvent* event)
{
    // QDialog would treat Esc as reject(), so the key is kept from it. Other keys still go there,
    // among them Enter for the default button.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void RunInputWindow(const Text& caption, const InputFields& fields,
                    const std::vector<SideButton>& sideButtons, TextList& results)
{
    if (openWindow != nullptr) {
        return;
    }
    TextList answers;
    {
        InputWindow window(caption, fields, sideButtons);
        openWindow = &window;
        window.exec();
        if (window.Accepted()) {
            answers = window.Answers();
        }
    }
    openWindow = nullptr;
    results = std::move(answers);
}

} // namespace tabulari
