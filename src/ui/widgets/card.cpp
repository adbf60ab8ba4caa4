/*
 * Paints a rounded card with a layered shadow, a fill, an optional border and a focus ring. The
 * fill is the gradient if one is set, else the fixed colour, else the theme's card colour. A
 * clickable card turns a left-button release or Enter, Return or Space into clicked. The setters
 * only store state and schedule a repaint; paintEvent derives everything from that state.
 */
#include "widgets/card.h"

#include "theme/theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace vz {

Card::Card(QWidget *parent) : QFrame(parent), m_radius(theme::kCardRadius), m_elevation(theme::kCardElevation)
{
    // The margins match the body rectangle in paintEvent: 3 px at the sides, 2 above and 4 below,
    // leaving room for the shadow, which reaches farthest downward.
    setContentsMargins(kShadow, kShadow - 1, kShadow, kShadow + 1);
}

void Card::setColor(const QColor &c)
{
    m_color = c;
    // Setting a colour clears the gradient, because paintEvent uses a gradient before any colour.
    m_gradient.reset();
    update();
}

void Card::setGradient(const QColor &from, const QColor &to, bool diagonal)
{
    m_gradient = std::make_pair(from, to);
    m_diagonal = diagonal;
    update();
}

void Card::setBorder(const QColor &c, qreal width)
{
    m_border = c;
    m_borderWidth = width;
    update();
}

void Card::setRadius(int r)
{
    m_radius = r;
    update();
}

void Card::setElevation(int e)
{
    m_elevation = e;
    update();
}

void Card::setShadowColor(const QColor &c)
{
    m_shadow = c;
    update();
}

void Card::setClickable(bool on)
{
    m_clickable = on;
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void Card::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect()).adjusted(kShadow, kShadow - 1, -kShadow, -kShadow - 1);
    // Elevation: a few widening translucent outlines under the card.
    for (int i = m_elevation + 1; i >= 1; --i) {
        QPainterPath shadow;
        shadow.addRoundedRect(body.adjusted(-i * 0.6, -i * 0.3, i * 0.6, i * 0.9), m_radius + i * 0.5,
                              m_radius + i * 0.5);
        QColor shade(0, 0, 0, theme::isDark() ? 26 : 12);
        if (m_shadow.isValid()) {
            shade = m_shadow;
            // A tinted shadow splits its alpha over the layers; for example, alpha 0.3 at
            // elevation 2 gives 0.1 per layer, and the overlaps darken toward the card.
            shade.setAlphaF(m_shadow.alphaF() / (m_elevation + 1));
        }
        p.fillPath(shadow, shade);
    }
    QPainterPath path;
    path.addRoundedRect(body, m_radius, m_radius);
    if (m_gradient) {
        QLinearGradient g(body.topLeft(), m_diagonal ? body.bottomRight() : body.topRight());
        g.setColorAt(0, m_gradient->first);
        g.setColorAt(1, m_gradient->second);
        p.fillPath(path, g);
    } else {
        // With neither a gradient nor a colour set, the theme's current card colour is read at
        // paint time.
        p.fillPath(path, m_color.value_or(theme::current().card));
    }
    if (m_borderWidth > 0) {
        p.setPen(QPen(m_border, m_borderWidth));
        p.drawPath(path);
    }
    // The focus ring is drawn only on clickable cards, 1 px inside the body.
    if (hasFocus() && m_clickable) {
        p.setPen(QPen(QColor::fromRgba(0xFF8A5A2B), 2));
        p.drawRoundedRect(body.adjusted(1, 1, -1, -1), m_radius, m_radius);
    }
}

void Card::mouseReleaseEvent(QMouseEvent *e)
{
    // A release counts only inside the card, so moving the pointer off the card before releasing
    // cancels the click.
    if (m_clickable && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        Q_EMIT clicked();
        return;
    }
    QFrame::mouseReleaseEvent(e);
}

void Card::keyPressEvent(QKeyEvent *e)
{
    if (m_clickable && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)) {
        Q_EMIT clicked();
        return;
    }
    QFrame::keyPressEvent(e);
}

void Card::focusInEvent(QFocusEvent *e)
{
    // Repaints on focus changes so the focus ring appears and disappears.
    update();
    QFrame::focusInEvent(e);
}

void Card::focusOutEvent(QFocusEvent *e)
{
    update();
    QFrame::focusOutEvent(e);
}

} // namespace vz
