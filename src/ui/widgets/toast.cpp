#include "widgets/toast.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace vz {

Toast::Toast(QWidget *window) : QWidget(window), m_label(new QLabel(this)), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("vuzeredToast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 12);
    m_label->setWordWrap(true);
    m_label->setFont(theme::font(14));
    m_label->setStyleSheet(QStringLiteral("color:white;"));
    layout->addWidget(m_label);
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
    if (!toast || toast->isHidden())
        toast = new Toast(window);
    toast->m_label->setText(text);
    toast->m_durationMs = durationMs;
    toast->place();
    toast->QWidget::show();
    toast->raise();
    toast->m_timer->start(durationMs);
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
    const int width = qMin(560, window->width() - 32);
    m_label->setFixedWidth(width - 40);
    adjustSize();
    resize(width, height());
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
