// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The input dialog's window: a prompt above each edit field, optional side buttons, "OK" and "Отмена".
#pragma once

#include <vector>

#include <QDialog>

#include "core/text/textlist.h"
#include "gui/dialogs/dialogparts.h"
#include "gui/dialogs/inputfield.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tabulari {

class InputWindow : public QDialog
{
    Q_OBJECT

public:
    // At least one field; side button k beside field k, those beyond the last field left out.
    InputWindow(const Text& caption, const InputFields& fields, const std::vector<SideButton>& sideButtons);

    // Set only by "OK" with at least one field not empty.
    bool Accepted() const { return accepted_; }
    // One answer per field, trimmed of spaces.
    TextList Answers() const;

    const std::vector<QLabel*>& Labels() const { return labels_; }
    const std::vector<QLineEdit*>& Edits() const { return edits_; }
    const std::vector<QPushButton*>& SideButtons() const { return sideButtons_; }
    QPushButton* OkButton() const { return okButton_; }
    QPushButton* CancelButton() const { return cancelButton_; }

protected:
    // Esc is bound to no button.
    void keyPressEvent(QKeyEvent* event) override;

private:
    int AddFields(const InputFields& fields);
    int AddSideButtons(int width, const std::vector<SideButton>& sideButtons);
    void AddOkCancel(int clientWidth);
    void AcceptIfAnswered();

    bool accepted_ = false;
    std::vector<QLabel*> labels_;
    std::vector<QLineEdit*> edits_;
    std::vector<QPushButton*> sideButtons_;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

// Shows the input dialog and waits for it. `results` gets one answer per field after "OK", nothing after
// cancel; while another input dialog is open nothing is shown and `results` stays as it is.
void RunInputWindow(const Text& caption, const InputFields& fields,
                    const std::vector<SideButton>& sideButtons, TextList& results);

} // namespace tabulari
