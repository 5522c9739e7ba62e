// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/support/startup.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

#include "core/text/cp1251.h"
#include "core/text/format.h"
#include "gui/author/keystate.h"
#include "gui/author/keywatcher.h"
#include "gui/dialogs/messages.h"
#include "platform/filereading.h"

// The resources live in a static library: without this call the linker may leave them out.
static void LoadProgramResources()
{
    Q_INIT_RESOURCE(tabulari);
}

namespace tabulari {

// Every control that has a hint keeps it shown for kHintPause: Qt has no application-wide setting, so the
// duration is given to the control just before its hint shows.
class HintPause : public QObject
{
public:
    HintPause() { QCoreApplication::instance()->installEventFilter(this); }
    ~HintPause() override
    {
        if (QCoreApplication* app = QCoreApplication::instance()) {
            app->removeEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
            auto* control = static_cast<QWidget*>(watched);
            if (!control->toolTip().isEmpty()) {
                control->setToolTipDuration(kHintPause);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// The random generator of the file retries seeds itself from the clock on first use, and Linux asks the
// user nothing when a drive fails, so neither needs a step here.
ProgramServices::ProgramServices()
    : hintPause_(std::make_unique<HintPause>()), keys_(std::make_unique<KeyState>()),
      keyWatcher_(std::make_unique<KeyWatcher>(*keys_))
{
}

ProgramServices::~ProgramServices() = default;

QIcon ProgramIcon()
{
    LoadProgramResources();
    return QIcon(QStringLiteral(":/icons/tabulari.svg"));
}

bool SpeakRussian(QCoreApplication& application)
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // The toolkit's own names by the default locale, as the file dialog's types of files ("текстовый
    // документ").
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void TellWhereFilesAreKept(FolderMove move, const Text& programFolder, const Text& cataloguePath)
{
    if (move != FolderMove::NameNotHeld || FileFound(cataloguePath))
        return;
    InfoBox("", FormatText(FromUtf8("В имени папки, где лежит программа, есть знаки, которых нет в кодировке "
                                    "Windows-1251.%sПоэтому каталог баз данных и файлы столбцов хранятся в "
                                    "папке:%s%s"),
                           {"\r", "\r", programFolder}));
}

} // namespace tabulari
