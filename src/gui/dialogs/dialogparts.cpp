// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/dialogs/dialogparts.h"

#include <algorithm>

#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTextLayout>

#include "platform/qtext.h"

namespace tabulari {
namespace {

// Provides the fonts, window frames, labels, buttons and lists that dialogs are put together from,
// with positions and sizes in pixels. SetUpWindow has to run before controls are added:
// AddWrappedLabel and AddButton take the parent's font at that moment and measure their text with
// it. CentreOnScreen in turn needs the final size, so it follows SetClientSize. New controls and
// row delegates get a QObject parent, which deletes them; callers must not.
class FixedRowDelegate : public QStyledItemDelegate
{
public:
    FixedRowDelegate(int height, bool cut, QObject* parent)
        : QStyledItemDelegate(parent), height_(height), cut_(cut)
    {
    }
    // Height comes from the constructor alone, so neither font nor style can change it. Only the
    // width may still depend on the item.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A list makes its items as wide as itself when they ask for less.
        return {cut_ ? 0 : QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

private:
    int height_;
    bool cut_;
};

} // namespace

QFont DialogFont()
{
    // Liberation Sans has the narrow metrics of the designed 8-point face; DejaVu Sans would clip captions.
    QFont font;
    font.setFamilies(
        {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Sans Serif")});
    // The hint steers Qt's substitution when none of the families above is installed.
    font.setStyleHint(QFont::SansSerif);
    // A pixel size, unlike a point size, does not grow with the screen's DPI, so text keeps
    // fitting the fixed pixel layouts.
    font.setPixelSize(11);
    return font;
}

QString WindowText(const Text& text)
{
    QString shown = ToQString(text);
    // The pair goes first: were lone CRs replaced before it, "a\r\nb" would end up with two line
    // breaks instead of one.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

Text ApplicationTitle()
{
    return "Tabulari";
}

Text ShownCaption(const Text& caption)
{
    return caption.empty() ? ApplicationTitle() : caption;
}

QString WindowCaption(const Text& caption)
{
    return ToQString(ShownCaption(caption));
}

int CaptionWidth(const QString& caption)
{
    // A narrower box had "Tabulari" cut to "T... ri" between the title bar's icon and its three buttons.
    constexpr int kNarrowest = 256;
    constexpr int kTitleBarRoom = 120;
    QFont bold = QGuiApplication::font();
    bold.setBold(true);
    return std::max(kNarrowest, QFontMetrics(bold).horizontalAdvance(caption) + kTitleBarRoom);
}

void SetUpWindow(QWidget& window, Qt::WindowType kind, TitleButtons buttons)
{
    // CustomizeWindowHint drops the default title bar hints, so the window asks only for what is
    // added here.
    Qt::WindowFlags flags = kind | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // MinimiseAndClose passes this test and the next, so it gets the close box as well.
    if (buttons != TitleButtons::None)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (buttons == TitleButtons::MinimiseAndClose)
        flags |= Qt::WindowMinimizeButtonHint;
    // Qt hides a visible window when its flags change, so this belongs before the window is shown.
    window.setWindowFlags(flags);
    window.setFont(DialogFont());
}

void SetUpDialog(QDialog& window, const Text& caption)
{
    SetUpWindow(window, Qt::Dialog, TitleButtons::Close);
    window.setWindowTitle(WindowCaption(caption));
}

void SetClientSize(QWidget& window, int width, int height)
{
    window.setFixedSize(width, height);
}

void CentreOnScreen(QWidget& window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->geometry();
    // The screen's own origin is added because the primary screen need not start at 0,0. On a
    // 1920x1080 screen at the origin, a 350x520 window goes to x = (1920 - 350) / 2 = 785 and y =
    // (1080 - 520) / 2 = 280.
    window.move(area.x() + (area.width() - window.width()) / 2,
                area.y() + (area.height() - window.height()) / 2);
}

QString WrapText(const QString& text, const QFont& font, int width)
{
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        // Blank lines survive the wrapping: "a\n\nb" gives three lines, the middle one empty.
        if (paragraph.isEmpty()) {
            lines.push_back(QString());
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        // createLine returns an invalid line once the paragraph is used up, which ends the loop.
        // Setting the width is what makes Qt decide how much text the line takes, so it must come
        // before the start and length are read.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            // The space at a break is not shown: it would count in the line's width.
            if (line.textStart() + line.textLength() < paragraph.size())
                piece.remove(QRegularExpression(QStringLiteral(" +$")));
            lines.push_back(piece);
        }
        layout.endLayout();
    }
    return lines.join(QLatin1Char('\n'));
}

QLabel* AddWrappedLabel(QWidget& parent, const QString& text, int left, int top, int wrapWidth)
{
    const QString lines = WrapText(text, parent.font(), wrapWidth);
    auto* label = new QLabel(lines, &parent);
    // Without this QLabel guesses the format, and text that looks like HTML would be rendered as
    // markup.
    label->setTextFormat(Qt::PlainText);
    // The same font that WrapText measured with; another one would make the line breaks and the
    // bounds wrong.
    label->setFont(parent.font());
    // Measured the way the label lays out plain text, so it shows exactly these lines.
    const QRect bounds = QFontMetrics(label->font())
                             .boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::AlignLeft,
                                           lines.isEmpty() ? QStringLiteral(" ") : lines);
    label->setGeometry(left, top, bounds.width(), bounds.height());
    return label;
}

QPushButton* AddButton(QWidget& parent, const QString& caption, int left, int top)
{
    auto* button = new QPushButton(caption, &parent);
    button->setFont(parent.font());
    // The 16 pixels leave room around the caption. A caption 40 wide needs 56 and gets the
    // standard 75, while one 90 wide gets 106.
    const int textWidth = QFontMetrics(button->font()).horizontalAdvance(caption) + 16;
    button->setGeometry(left, top, std::max(kButtonWidth, textWidth), kButtonHeight);
    return button;
}

void FixItemHeight(QAbstractItemView& view, int height)
{
    // A view does not own its delegate, so the view is also made its parent to have it deleted.
    view.setItemDelegate(new FixedRowDelegate(height, false, &view));
}

void FixItemHeightAndCut(QAbstractItemView& view, int height)
{
    view.setItemDelegate(new FixedRowDelegate(height, true, &view));
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Takes effect because the delegate asks for no width: items stay as wide as the list, and the
    // view shortens the text that does not fit.
    view.setTextElideMode(Qt::ElideRight);
}

QListWidget* AddItemList(QWidget& parent, const QRect& geometry, int itemHeight, LongItems longItems)
{
    auto* list = new QListWidget(&parent);
    if (longItems == LongItems::Cut)
        FixItemHeightAndCut(*list, itemHeight);
    else
        FixItemHeight(*list, itemHeight);
    list->setUniformItemSizes(true);
    list->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The border takes 2 pixels at each edge: with rows of 16, a height of 164 leaves 160, which
    // is ten rows.
    list->setLineWidth(2);
    list->setGeometry(geometry);
    return list;
}

long SelectedRow(const QListWidget& list)
{
    const QList<QListWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.row(selected.front());
}

} // namespace tabulari
