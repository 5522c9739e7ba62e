#include "support/startup.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "support/fotoautor.h"
#include "support/keystate.h"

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
SupportLibrary::SupportLibrary()
    : hintPause_(std::make_unique<HintPause>()), keys_(std::make_unique<KeyState>()),
      keyWatcher_(std::make_unique<tFotoAutor>(*keys_))
{
}

SupportLibrary::~SupportLibrary() = default;

} // namespace tabulari
