// Tabulari: starts the support library, takes the catalogue's lock, creates the windows and runs until the
// catalogue window closes. The program takes no command line.
#include <QApplication>

#include "app/application.h"
#include "app/cataloguefile.h"
#include "app/cataloguelock.h"
#include "app/catalogueui.h"
#include "app/forms.h"
#include "support/dialogs.h"
#include "support/program.h"
#include "support/qtext.h"
#include "support/startup.h"

int main(int argc, char* argv[])
{
    using namespace tabulari;
    QApplication application(argc, argv);
    // The support library starts before anything of the program's own: hint pause and key watcher.
    const SupportLibrary support;
    QApplication::setApplicationName(ToQString(ApplicationTitle()));

    Application app;
    const CatalogueLock lock(ProgramFolder());
    if (!CatalogueLockTaken(lock, CataloguePathIn(ProgramFolder())))
        return 1;
    Forms forms(app);
    forms.Form1.show();
    return QApplication::exec();
}
