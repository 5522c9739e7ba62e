// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/dialogs/messages.h"

#include <algorithm>

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>

#include "core/text/cp1251.h"
#include "gui/dialogs/dialogparts.h"
#include "gui/dialogs/messagewindow.h"
#include "platform/qtext.h"

namespace tabulari {
namespace {

// Sends messages and modal windows either to an installed responder or to a real window, and waits
// for the answer. `responder` is the shared switch: each showing function tests it first, and null
// means real windows. The two question functions compact their buttons before that test, so a
// button has the same number on both routes. ShowModal uses a dialog's own loop, or RunModalLoop
// for other widgets.
DialogResponder* responder = nullptr;

// The widest line of an InfoBox text, as wide as the message box's.
constexpr int kInfoTextWrap = 600;

// Ends a modal loop when its window is hidden (closed) or destroyed.
class HideWatcher : public QObject
{
public:
    HideWatcher(QWidget& window, QEventLoop& loop) : loop_(loop)
    {
        // Hiding arrives as an event and destruction as a signal, so both are hooked up. The loop
        // is held by reference and must outlive the watcher, which is why RunModalLoop declares it
        // first.
        window.installEventFilter(this);
        connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide) {
            loop_.quit();
        }
        // The event is only observed and passed on, so the window still handles its own hiding.
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop& loop_;
};

int RunModalLoop(QWidget& window)
{
    // Qt applies modality when a window is shown, so it is set before show(). The old value is
    // kept and put back for a later, non-modal use of the window.
    const Qt::WindowModality modality = window.windowModality();
    window.setWindowModality(Qt::ApplicationModal);
    // The window may be deleted while the loop runs. The guard is then null and the window is not
    // touched again.
    QPointer<QWidget> guard(&window);
    QEventLoop loop;
    HideWatcher watcher(window, loop);
    window.show();
    loop.exec(QEventLoop::DialogExec);
    if (guard != nullptr) {
        window.removeEventFilter(&watcher);
        window.setWindowModality(modality);
    }
    return 0;
}

void ShowInfoBox(const Text& caption, const QString& text)
{
    // Broken into lines beforehand: the box itself would cut a long path at its edge.
    const QString lines = WrapText(text, DialogFont(), kInfoTextWrap);
    QMessageBox box(QMessageBox::NoIcon, WindowCaption(caption), lines, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setFont(DialogFont());
    // The box sizes itself to its text: a short one left too little room for the caption. A minimum width
    // is the label's whole width to the box, so it is set only where the caption needs more than the text.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        const QMargins margins = box.layout()->contentsMargins();
        const int captionRoom = CaptionWidth(box.windowTitle()) - margins.left() - margins.right();
        int widestLine = 0;
        for (const QString& line : lines.split(QLatin1Char('\n')))
            widestLine = std::max(widestLine, label->fontMetrics().horizontalAdvance(line));
        if (widestLine < captionRoom)
            label->setMinimumWidth(captionRoom);
    }
    box.exec();
}

} // namespace

void SetDialogResponder(DialogResponder* newResponder)
{
    // Only the pointer is stored. The caller keeps the object alive until another one, or nullptr,
    // is installed.
    responder = newResponder;
}

DialogResponder* CurrentDialogResponder()
{
    return responder;
}

MessageAnswer DialogResponder::UnicodeMessage(const Text& caption, const QString& text, const Text& button1,
                                              const Text& button2, const Text& button3, MessageKind kind)
{
    return Message(caption, FromQString(text), button1, button2, button3, kind);
}

void DialogResponder::UnicodeInfo(const Text& caption, const QString& text)
{
    Info(caption, FromQString(text));
}

bool DialogResponder::CsvFileChoices(const Text&, CsvChoices&)
{
    return true;
}

MessageAnswer MessageDialog(const Text& caption, const Text& text, const Text& button1, const Text& button2,
                            const Text& button3, MessageKind kind)
{
    const ButtonCaptions buttons = CompactButtons(button1, button2, button3);
    if (responder != nullptr) {
        return responder->Message(ShownCaption(caption), text, buttons[0], buttons[1], buttons[2], kind);
    }
    return RunMessageWindow(caption, WindowText(text), buttons, kind);
}

MessageAnswer UnicodeMessageDialog(const Text& caption, const QString& text, const Text& button1,
                                   const Text& button2, const Text& button3, MessageKind kind)
{
    const ButtonCaptions buttons = CompactButtons(button1, button2, button3);
    if (responder != nullptr) {
        return responder->UnicodeMessage(ShownCaption(caption), text, buttons[0], buttons[1], buttons[2],
                                         kind);
    }
    return RunMessageWindow(caption, text, buttons, kind);
}

void InfoBox(const Text& caption, const Text& text)
{
    if (responder != nullptr) {
        responder->Info(ShownCaption(caption), text);
        return;
    }
    ShowInfoBox(caption, WindowText(text));
}

void UnicodeInfoBox(const Text& caption, const QString& text)
{
    if (responder != nullptr) {
        responder->UnicodeInfo(ShownCaption(caption), text);
        return;
    }
    ShowInfoBox(caption, text);
}

int ShowModal(QWidget* window)
{
    if (responder != nullptr) {
        window->show();
        // The window is used again after this call, so the responder may close it but must not
        // delete it.
        const int result = responder->Modal(window);
        if (window->isVisible()) {
            window->close();
        }
        return result;
    }
    // A QDialog brings its own loop and result code. Other widgets have neither, hence the fixed 0
    // from RunModalLoop.
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        return dialog->exec();
    }
    return RunModalLoop(*window);
}

} // namespace tabulari
