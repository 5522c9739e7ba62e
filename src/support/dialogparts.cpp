/*
 * Gives dialogs laid out by pixel positions a common font, frame, size and place, and builds their
 * labels, buttons and list rows. SetUpDialog has to come before AddWrappedLabel and AddButton,
 * which measure their text in the parent's font, and CentreOnScreen after the window has its size.
 */
#include "support/dialogparts.h"

#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>

#include "support/dialogs.h"
#include "support/qtext.h"

namespace tabulari {
namespace {

class FixedRowDelegate : public QStyledItemDelegate
{
public:
    FixedRowDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The width still follows the item; only the height is replaced.
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

private:
    int height_;
};

} // namespace

QFont DialogFont()
{
    // Liberation Sans has the narrow metrics of the designed 8-point face; DejaVu Sans would clip captions.
    QFont font;
    font.setFamilies(
        {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    // Pixels, not points, so the text keeps its proportion to the pixel positions of the controls.
    font.setPixelSize(11);
    return font;
}

QString WindowText(const Text& text)
{
    QString shown = ToQString(text);
    // Pairs go first: replacing single "\r" first would turn each "\r\n" into two line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

QString WindowCaption(const Text& caption)
{
    return ToQString(caption.empty() ? ApplicationTitle() : caption);
}

void SetUpDialog(QDialog& window, const Text& caption)
{
    // CustomizeWindowHint turns off the default title bar hints, so the ones wanted are listed one
    // by one.
    window.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window.setWindowTitle(WindowCaption(caption));
    window.setFont(DialogFont());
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
    // A window 400 wide on a screen 1920 wide starting at 0 lands at x = 760.
    window.move(area.x() + (area.width() - window.width()) / 2,
                area.y() + (area.height() - window.height()) / 2);
}

QLabel* AddWrappedLabel(QWidget& parent, const QString& text, int left, int top, int wrapWidth)
{
    auto* label = new QLabel(text, &parent);
    // Without this, text that looks like markup would be shown as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(parent.font());
    // Measured the way the label lays out plain wrapped text, so it shows exactly these lines.
    const QRect bounds = QFontMetrics(label->font())
                             .boundingRect(QRect(0, 0, wrapWidth, 1 << 20), Qt::AlignLeft | Qt::TextWordWrap,
                                           text.isEmpty() ? QStringLiteral(" ") : text);
    label->setGeometry(left, top, bounds.width(), bounds.height());
    return label;
}

QPushButton* AddButton(QWidget& parent, const QString& caption, int left, int top)
{
    auto* button = new QPushButton(caption, &parent);
    button->setFont(parent.font());
    // 16 pixels of room beside the caption; a long caption widens the button past kButtonWidth
    // instead of being cut.
    const int textWidth = QFontMetrics(button->font()).horizontalAdvance(caption) + 16;
    button->setGeometry(left, top, std::max(kButtonWidth, textWidth), kButtonHeight);
    return button;
}

void FixItemHeight(QAbstractItemView& view, int height)
{
    // The view does not take ownership of its delegate, so the view is also made its parent, which
    // deletes it.
    view.setItemDelegate(new FixedRowDelegate(height, &view));
}

long SelectedRow(const QListWidget& list)
{
    const QList<QListWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.row(selected.front());
}

} // namespace tabulari
