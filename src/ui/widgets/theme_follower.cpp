/*
 * Runs a restyle callback once per burst of palette events. A filter on the owner schedules one
 * zero-delay call, and `m_pending` drops further events until that call runs.
 */
#include "widgets/theme_follower.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace vz {

ThemeFollower::ThemeFollower(QWidget *owner, std::function<void()> restyle)
    : QObject(owner), m_restyle(std::move(restyle))
{
    owner->installEventFilter(this);
}

bool ThemeFollower::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if ((type == QEvent::ApplicationPaletteChange || type == QEvent::PaletteChange) && !m_pending) {
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            m_restyle();
        });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vz
