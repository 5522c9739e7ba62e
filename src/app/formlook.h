// The look the designed forms share: their font and their password fields.
#pragma once

#include <QFont>

class QAbstractItemView;
class QLineEdit;
class QListWidget;

namespace tabulari {

// Sans-serif at pixel size 11, the size of the font the forms were designed in.
QFont FormFont();

// The field hides its text behind "*", whatever the style would show.
void ShowPasswordStars(QLineEdit& edit);

// Rows of exactly `height` pixels, whatever the font and style would choose.
void FixItemHeight(QAbstractItemView& view, int height);

// The index of the list's selected item, or -1 when no item is selected.
long SelectedRow(const QListWidget& list);

} // namespace tabulari
