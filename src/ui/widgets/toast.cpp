/*
 * Shows one transient message per window as a rounded dark box above the bottom bar. The static
 * `show()` finds the visible toast among the window's direct children by object name, or makes a
 * new one. It then sets the text, clears any earlier action, places the toast and restarts its
 * single-shot timer. A toast hides and deletes itself when the timer fires or its action is
 * pressed. An event filter on the window re-places it on every resize.
 */
#include "widgets/toast.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace vz {

Toast::Toast(QWidget *window)
    : QWidget(window), m_label(new QLabel(this)), m_action(new QPushButton(this)), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("vuzeredToast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 12);
    m_label->setWordWrap(true);
    m_label->setFont(theme::font(14));
    m_label->setStyleSheet(QStringLiteral("color:white;"));
    layout->addWidget(m_label, 1);
    m_action->setObjectName(QStringLiteral("toastAction"));
    m_action->setFont(theme::font(14, QFont::Bold));
    m_action->setCursor(Qt::PointingHandCursor);
    m_action->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:transparent;border:none;padding:4px 8px;}"
                                           "QPushButton:hover{background:rgba(255,255,255,30);border-radius:6px;}")
                                .arg(QColor::fromRgba(theme::kSeed).name()));
    m_action->hide();
    connect(m_action, &QPushButton::clicked, this, [this] {
        // Emptied before it runs, so a second click before deletion finds nothing and the action
        // runs at most once.
        auto action = std::exchange(m_onAction, nullptr);
        hide();
        deleteLater();
        if (action)
            action();
    });
    layout->addWidget(m_action);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        hide();
        deleteLater();
    });
    window->installEventFilter(this);
}

Toast *Toast::show(QWidget *anyWidgetOfWindow, const QString &text, int durationMs)
{
    QWidget *window = anyWidgetOfWindow->window();
    auto *toast = window->findChild<Toast *>(QStringLiteral("vuzeredToast"), Qt::FindDirectChildrenOnly);
    // A hidden toast is already on its way out (timer fired or action pressed, `deleteLater`
    // pending), so a fresh one is made.
    if (!toast || toast->isHidden())
        toast = new Toast(window);
    toast->m_label->setText(text);
    // Clears what a reused toast kept from an action message, so a plain message shows no button
    // and lets clicks through.
    toast->m_onAction = nullptr;
    toast->m_action->hide();
    toast->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    toast->m_durationMs = durationMs;
    toast->place();
    toast->QWidget::show();
    toast->raise();
    toast->m_timer->start(durationMs);
    return toast;
}

Toast *Toast::showWithAction(QWidget *anyWidgetOfWindow, const QString &text, const QString &actionText,
                             std::function<void()> action, int durationMs)
{
    Toast *toast = show(anyWidgetOfWindow, text, durationMs);
    toast->m_onAction = std::move(action);
    toast->m_action->setText(actionText);
    toast->m_action->show();
    // The action must be reachable by the mouse; a plain message lets clicks through.
    toast->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // Placed again because the now-visible button takes width from the label.
    toast->place();
    return toast;
}

QString Toast::currentText(const QWidget *anyWidgetOfWindow)
{
    auto *toast = anyWidgetOfWindow->window()->findChild<Toast *>(QStringLiteral("vuzeredToast"),
                                                                  Qt::FindDirectChildrenOnly);
    return toast && toast->isVisible() ? toast->text() : QString();
}

QString Toast::text() const
{
    return m_label->text();
}

void Toast::place()
{
    const QWidget *window = parentWidget();
    // The toast is at most 560 px wide, keeping 16 px each side: a 400 px window gives 368, an 800
    // px window 560.
    const int width = qMin(560, window->width() - 32);
    // `isVisibleTo(this)` reads the button's own shown state, so this works before the toast
    // itself is shown.
    const int action = m_action->isVisibleTo(this) ? m_action->sizeHint().width() + 8 : 0;
    // The 40 px are the layout's 20 + 20 side margins; with a 60 px button hint, 368 − 40 − 68
    // leaves 260 px for the label.
    m_label->setFixedWidth(width - 40 - action);
    adjustSize();
    resize(width, height());
    // Centred horizontally, 16 px above the bottom bar.
    move((window->width() - width) / 2, window->height() - height() - theme::kBottomBarHeight - 16);
}

void Toast::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10);
    p.fillPath(path, QColor(0x32, 0x2F, 0x2C, 235));
}

bool Toast::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

} // namespace vz
