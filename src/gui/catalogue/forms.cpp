#include "gui/catalogue/forms.h"

namespace tabulari {

// A window may be handed windows made after it: none of them uses another before all are made.
Forms::Forms(Application& app)
    : Form1(app, {.editor = Form2, .sheetChooser = Form3, .filesWindow = Form4, .databaseDialog = Form5}),
      Form2(app, Form3, Form1), Form4(app.database)
{
    // The chooser shows the editor's caption, that of the database last opened (or none yet), whichever
    // window asks.
    Form3.setWindowTitle(Form2.windowTitle());
    QObject::connect(&Form2, &QWidget::windowTitleChanged, &Form3, &QWidget::setWindowTitle);
}

} // namespace tabulari
