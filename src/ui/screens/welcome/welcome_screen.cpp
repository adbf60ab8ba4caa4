#include "screens/welcome/welcome_screen.h"

#include "theme/theme.h"

#include <QPainter>
#include <QTimer>

namespace vz {

WelcomeScreen::WelcomeScreen(std::function<void()> onEnter, int delay, QWidget *parent)
    : QWidget(parent), m_onEnter(std::move(onEnter)), m_timer(new QTimer(this))
{
    setFocusPolicy(Qt::StrongFocus);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { _enter(); });
    m_timer->start(delay);
}

void WelcomeScreen::_enter()
{
    if (m_entered)
        return;
    m_entered = true;
    m_timer->stop();
    if (m_onEnter)
        m_onEnter();
}

void WelcomeScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x2A, 0x21, 0x1B));
    p.setPen(QColor::fromRgba(theme::kSeed));
    p.setFont(theme::font(28, QFont::Bold));
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Vuzered\n在地上，一程一里，慢慢前行"));
}

void WelcomeScreen::mousePressEvent(QMouseEvent *)
{
    _enter();
}

void WelcomeScreen::keyPressEvent(QKeyEvent *)
{
    _enter();
}

} // namespace vz
