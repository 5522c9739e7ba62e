// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Tabulari: starts the program's services, takes the catalogue's lock, finishes a write cut short, creates
// the windows and runs until the catalogue window closes. The program takes no command line; "--version"
// alone prints its version.
#include <QApplication>

#include <cstring>
#include <iostream>

#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "gui/catalogue/cataloguechecks.h"
#include "gui/catalogue/programwindows.h"
#include "gui/catalogue/startchecks.h"
#include "gui/dialogs/dialogparts.h"
#include "gui/dialogs/messages.h"
#include "gui/support/programstate.h"
#include "gui/support/startup.h"
#include "gui/support/storedcatalogue.h"
#include "platform/cataloguefile.h"
#include "platform/cataloguelock.h"
#include "platform/program.h"
#include "platform/qtext.h"

int main(int argc, char* argv[])
{
    using namespace tabulari;
    // Before the application object, which needs a display.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::cout << "tabulari " TABULARI_VERSION "\n";
        return 0;
    }
    QApplication application(argc, argv);
    SpeakRussian(application);
    // The services start before anything of the program's own: the hints' pause and the key watcher.
    const ProgramServices services;
    QApplication::setApplicationName(ToQString(ApplicationTitle()));
    QApplication::setDesktopFileName(QStringLiteral(TABULARI_APP_ID));
    QApplication::setWindowIcon(ProgramIcon());

    ProgramState program;
    const CatalogueLock lock(ProgramFolder());
    if (CatalogueInUse(lock, CataloguePathIn(ProgramFolder())))
        return 1;
    // A table's files whose write a crash cut short are finished or put back before anything is read.
    FinishCutShortWrites(ProgramFolder());
    TellWhereFilesAreKept(ProgramFolderMove(), ProgramFolder(), CataloguePathIn(ProgramFolder()));
    ProgramWindows forms(program);
    forms.catalogueWindow.show();
    return QApplication::exec();
}
