/*
 * Gives form widgets a fixed look and reads a list's selection; the functions share no state and
 * can be called in any order.
 */
#include "app/formlook.h"

#include <QLineEdit>
#include <QListWidget>
#include <QStyledItemDelegate>

namespace tabulari {
namespace {

class FixedRowDelegate : public QStyledItemDelegate
{
public:
    FixedRowDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The width still comes from the style and the item's content; only the height is
        // replaced.
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

private:
    int height_;
};

} // namespace

QFont FormFont()
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

void ShowPasswordStars(QLineEdit& edit)
{
    edit.setEchoMode(QLineEdit::Password);
    // The property takes the character by its Unicode number, and 42 is "*".
    edit.setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

void FixItemHeight(QAbstractItemView& view, int height)
{
    // A view doesn't own its delegate, so the view is passed as the parent, which deletes it.
    view.setItemDelegate(new FixedRowDelegate(height, &view));
}

long SelectedRow(const QListWidget& list)
{
    const QList<QListWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.row(selected.front());
}

} // namespace tabulari
