// Percentages of a fixed width for progress texts.
#pragma once

#include "core/text/text.h"

namespace tabulari {

Text FormatPercent(int width, double value);
Text FormatProgress(int width, double part, double whole);

}  // namespace tabulari
