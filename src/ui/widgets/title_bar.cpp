/*
 * Builds and paints the bar at a screen's top: a horizontal row holds the back button, a stacked
 * title and subtitle, and trailing widgets appended later. Pressing back emits `backPressed` and
 * then closes the nearest enclosing `Screen` through its `Navigator`. `paintEvent` fills the bar
 * with the set colour or the theme's title-bar colour, as a diagonal gradient when a second colour
 * was set.
 */
#include "widgets/title_bar.h"

#include "nav/navigator.h"
#include "nav/screen.h"
#include "theme/icons.h"
#include "theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace vz {

TitleBar::TitleBar(const QString &title, const QString &subtitle, bool showBack, QWidget *parent)
    : QWidget(parent), m_title(new QLabel(title)), m_subtitle(new QLabel(subtitle)),
      m_back(barIconButton(icons::kArrowBack, QStringLiteral("返回"),
                           QStringLiteral("QToolButton{color:white;border:none;padding:6px;border-radius:18px;}"
                                          "QToolButton:hover{background:rgba(255,255,255,40);}")))
{
    setMinimumHeight(theme::kTitleBarHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 16, 6);
    row->setSpacing(6);
    m_back->setVisible(showBack);
    // Walks up the parents and stops at the first `Screen`, whether or not it has a navigator;
    // with no `Screen` above, only the signal is sent.
    connect(m_back, &QToolButton::clicked, this, [this] {
        Q_EMIT backPressed();
        for (QWidget *p = parentWidget(); p; p = p->parentWidget()) {
            if (auto *screen = qobject_cast<Screen *>(p)) {
                if (auto *nav = Navigator::of(screen))
                    nav->close(screen);
                return;
            }
        }
    });
    row->addWidget(m_back, 0, Qt::AlignVCenter);
    // A hidden back button takes no room, so this gap keeps the title off the left edge.
    if (!showBack)
        row->addSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    m_title->setFont(theme::font(19, QFont::Bold));
    m_title->setStyleSheet(QStringLiteral("color:white;"));
    m_subtitle->setFont(theme::font(13));
    m_subtitle->setStyleSheet(QStringLiteral("color:rgba(255,255,255,210);"));
    m_subtitle->setVisible(!subtitle.isEmpty());
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    // Stretch 1 on the text column pushes every trailing widget to the right end.
    row->addLayout(texts, 1);
}

void TitleBar::addTrailing(QWidget *w)
{
    // The layout is the `QHBoxLayout` made in the constructor; each widget lands after those added
    // before.
    static_cast<QHBoxLayout *>(layout())->addWidget(w, 0, Qt::AlignVCenter);
}

QToolButton *TitleBar::addAction(char16_t icon, const QString &name)
{
    // Reuses the back button's style sheet so actions share its shape and hover.
    auto *button = barIconButton(icon, name, m_back->styleSheet());
    button->setToolTip(name);
    addTrailing(button);
    return button;
}

QToolButton *barIconButton(char16_t icon, const QString &name, const QString &styleSheet, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(icons::text(icon));
    button->setFont(theme::iconFont(24));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(name);
    button->setStyleSheet(styleSheet);
    return button;
}

void TitleBar::setTitle(const QString &title)
{
    m_title->setText(title);
}

void TitleBar::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

void TitleBar::setBackground(const QColor &color)
{
    m_color = color;
    // An invalid colour turns the gradient off, so `paintEvent` takes the solid branch.
    m_gradientTo = QColor();
    update();
}

void TitleBar::setGradient(const QColor &from, const QColor &to)
{
    m_color = from;
    m_gradientTo = to;
    update();
}

void TitleBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor base = m_color.isValid() ? m_color : theme::current().titleBar;
    if (m_gradientTo.isValid()) {
        // Runs from the top-left to the bottom-right corner.
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, base);
        g.setColorAt(1, m_gradientTo);
        p.fillRect(rect(), g);
    } else {
        p.fillRect(rect(), base);
    }
}

} // namespace vz
