// The look the designed forms share: their font and their password fields.
#pragma once

#include <QFont>

class QLineEdit;

namespace tabulari {

// Sans-serif at pixel size 11, the size of the font the forms were designed in.
QFont FormFont();

// The field hides its text behind "*", whatever the style would show.
void ShowPasswordStars(QLineEdit& edit);

} // namespace tabulari
