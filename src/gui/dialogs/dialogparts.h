// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Pieces shared by the dialogs built at run time: font, default control sizes, wrapped labels, window set-up.
#pragma once

#include <functional>

#include <QFont>
#include <QString>
#include <QWidget>

#include "core/text/text.h"
#include "gui/dialogs/measures.h"

class QAbstractItemView;
class QDialog;
class QLabel;
class QListWidget;
class QPushButton;

namespace tabulari {

// Sans-serif at pixel size 11, the forms' font.
QFont DialogFont();

// A window text: CR LF or a lone CR (the program's line break) becomes a new line.
QString WindowText(const Text& text);

// The application title, used where a caption is empty.
Text ApplicationTitle();
// `caption`, or the application title when it is empty.
Text ShownCaption(const Text& caption);
// The same as the window shows it.
QString WindowCaption(const Text& caption);
// The narrowest a message box may be for its title bar to show `caption` whole: never narrower than the
// message window's 256 pixels, and wider for a long caption, with room for the icon and the buttons that the
// window manager puts beside the title (drawn in bold).
int CaptionWidth(const QString& caption);

// What a button added to a dialog does when pressed; `sender` is the button.
using ButtonHandler = std::function<void(QWidget* sender)>;

// A button beside a dialog's field; one without a handler does nothing.
struct SideButton {
    Text caption;
    ButtonHandler handler;
};

// What a window's title bar holds beside its caption; the system menu comes with the boxes.
enum class TitleButtons { None, Close, MinimiseAndClose };

// A window of fixed size in the dialogs' font whose title bar holds only `buttons`: never a maximise box.
void SetUpWindow(QWidget& window, Qt::WindowType kind, TitleButtons buttons);
// Fixed-size dialog with a close box and no minimise or maximise box, in the dialogs' font.
void SetUpDialog(QDialog& window, const Text& caption);
void SetClientSize(QWidget& window, int width, int height);
void CentreOnScreen(QWidget& window);

// `text` with line breaks put where it wraps at `width` pixels in `font`: between words, and inside a word
// too long for a line (a path, say), so that no line is wider. A space where a line breaks goes.
QString WrapText(const QString& text, const QFont& font, int width);

// A plain-text label at (left, top) that wraps at `wrapWidth` (see WrapText) and shrinks to its text; an
// empty text still takes one line.
QLabel* AddWrappedLabel(QWidget& parent, const QString& text, int left, int top, int wrapWidth);

// A push button of the platform's default size, wider when its caption needs it.
QPushButton* AddButton(QWidget& parent, const QString& caption, int left, int top);

// Rows of exactly `height` pixels in a list or grid, whatever the font and style would choose.
void FixItemHeight(QAbstractItemView& view, int height);
// The same for a list whose items are never wider than the list: a long text ends in "…" at the list's
// edge and no horizontal scroll bar ever shows.
void FixItemHeightAndCut(QAbstractItemView& view, int height);

// How a list shows an item wider than itself.
enum class LongItems { Scroll, Cut };

// A list at `geometry` whose items are exactly `itemHeight` high, in a two-pixel sunken border: a height of
// itemHeight * n + 4 then shows exactly n items.
QListWidget* AddItemList(QWidget& parent, const QRect& geometry, int itemHeight, LongItems longItems);

// The index of the list's selected item, or -1 when no item is selected.
long SelectedRow(const QListWidget& list);

inline int RightOf(const QWidget& widget)
{
    return widget.x() + widget.width();
}
inline int BottomOf(const QWidget& widget)
{
    return widget.y() + widget.height();
}

} // namespace tabulari
