// The program-wide state, one object that main creates and hands to the windows. Tests build it afresh.
#pragma once

#include "app/catalogue.h"
#include "support/textlist.h"

namespace tabulari {

struct Application {
    Catalogue catalogue;
    // The column chooser's answers, kept for the whole run.
    TextList DialogAnswers;
};

} // namespace tabulari
