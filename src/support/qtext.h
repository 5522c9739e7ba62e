// Windows-1251 texts <-> QString, for window texts and OS paths.
#pragma once

#include <QString>

#include "support/text.h"

namespace tabulari {

QString ToQString(const Text& text);
// A character the code page cannot hold becomes "?".
Text FromQString(const QString& text);

}  // namespace tabulari
