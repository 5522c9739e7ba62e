// The program's five windows, created once, in their fixed order, over one application state. Each window
// gets only what it works with: the catalogue window the windows it opens, the editor its chooser.
#pragma once

#include "gui/catalogue/Unit1.h"
#include "gui/catalogue/Unit5.h"
#include "gui/support/application.h"
#include "gui/editor/Unit2.h"
#include "gui/editor/Unit3.h"
#include "gui/files/Unit4.h"

namespace tabulari {

struct Forms {
    // Creating the catalogue window loads the catalogue before the other windows exist.
    explicit Forms(Application& app);

    TForm1 Form1;
    TForm2 Form2;
    TForm3 Form3;
    TForm4 Form4;
    TForm5 Form5;
};

} // namespace tabulari
