#pragma once

#include "nav/screen.h"

class QStackedLayout;

namespace vz {

// First screen of the window: the welcome screen, then, once and for the rest of the
// run, the main screen. Starts the start-up synchronisation without waiting for it.
class SplashGate final : public Screen {
    Q_OBJECT
public:
    static constexpr int kWelcomeDelayMs = 4200;

    explicit SplashGate(QWidget *parent = nullptr);
    bool showsWelcome() const { return m_welcome; }
    // Not over the welcome screen: search starts from the main screen.
    bool allowsSearch() const override { return !m_welcome; }

private:
    void enter();

    bool m_welcome = true;
    QStackedLayout *m_layout;
};

} // namespace vz
