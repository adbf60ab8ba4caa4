/*
 * Shows the welcome screen first, then swaps in the main screen when the welcome callback fires,
 * freeing the welcome widget later. Synchronisation starts at construction.
 */
#include "app/splash_gate.h"

#include "app/main_screen.h"
#include "app/startup_tasks.h"
#include "screens/welcome/welcome_screen.h"

#include <QPointer>
#include <QStackedLayout>

namespace vz {

SplashGate::SplashGate(QWidget *parent) : Screen(parent), m_layout(new QStackedLayout(this))
{
    startup::startSynchronisation();
    QPointer<SplashGate> self(this);
    auto *welcome = new WelcomeScreen(
        [self] {
            // The callback may run after the gate is destroyed; the QPointer then skips it.
            if (self)
                self->enter();
        },
        kWelcomeDelayMs);
    m_layout->addWidget(welcome);
}

void SplashGate::enter()
{
    // A second call does nothing, so only one MainScreen is ever built.
    if (!m_welcome)
        return;
    m_welcome = false;
    QWidget *welcome = m_layout->currentWidget();
    auto *main = new MainScreen;
    m_layout->addWidget(main);
    m_layout->setCurrentWidget(main);
    if (welcome) {
        m_layout->removeWidget(welcome);
        welcome->deleteLater();
    }
    main->setFocus(Qt::OtherFocusReason);
}

} // namespace vz
