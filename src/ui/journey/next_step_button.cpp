/*
 * Draws a pill-shaped button with a bold title, a smaller destination line under it and a
 * forward-arrow icon, over a horizontal gradient. sizeHint and paintEvent use the same fonts,
 * padding, 8px gap and destination cap, so the width asked for fits what is painted. The
 * destination is fixed at construction and also goes into the accessible name.
 */
#include "journey/next_step_button.h"

#include "theme/icons.h"
#include "theme/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace vz::journey {

namespace {
constexpr int kTitlePx = 15;
constexpr int kDestinationPx = 12;
constexpr int kIconPx = 20;
constexpr int kPadH = 24;
constexpr int kHeight = 52;
constexpr int kMaxDestination = 260;
} // namespace

NextStepButton::NextStepButton(const QString &destination, QWidget *parent)
    : QAbstractButton(parent), m_destination(destination)
{
    setObjectName(QStringLiteral("nextStep"));
    setText(QStringLiteral("下一里"));
    setAccessibleName(QStringLiteral("下一里：") + destination);
    setToolTip(QStringLiteral("下一里（Ctrl+→）"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QSize NextStepButton::sizeHint() const
{
    const QFontMetrics title(theme::font(kTitlePx, QFont::Bold));
    const QFontMetrics dest(theme::font(kDestinationPx));
    // The text column is as wide as the wider of title and destination, with the destination
    // capped at kMaxDestination. For example, a 30px title and a 400px destination give 260, so
    // the width is 24*2 + 260 + 8 + 20 = 336.
    const int textWidth = qMax(title.horizontalAdvance(text()), qMin(kMaxDestination, dest.horizontalAdvance(m_destination)));
    return QSize(kPadH * 2 + textWidth + 8 + kIconPx, kHeight);
}

void NextStepButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by one pixel so the antialiased outline is not clipped at the widget edge.
    const QRectF body = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath path;
    // A corner radius of half the height gives fully round ends at any width.
    path.addRoundedRect(body, body.height() / 2, body.height() / 2);
    QLinearGradient g(body.topLeft(), body.topRight());
    g.setColorAt(0, QColor::fromRgba(theme::kSeed));
    g.setColorAt(1, QColor::fromRgba(0xFFB8956A));
    p.fillPath(path, g);
    // A translucent white wash over the gradient shows hover (alpha 22) or press (alpha 40).
    if (underMouse() || isDown())
        p.fillPath(path, QColor(255, 255, 255, isDown() ? 40 : 22));
    if (hasFocus()) {
        p.setPen(QPen(QColor(255, 255, 255, 220), 1.2, Qt::DotLine));
        p.drawRoundedRect(body.adjusted(3, 3, -3, -3), body.height() / 2 - 3, body.height() / 2 - 3);
    }
    const QFont titleFont = theme::font(kTitlePx, QFont::Bold);
    const QFont destFont = theme::font(kDestinationPx);
    const QFontMetrics tm(titleFont);
    const QFontMetrics dm(destFont);
    // The destination is elided to the same cap that sizeHint used, so the painted text stays
    // within the hinted width.
    const QString dest = dm.elidedText(m_destination, Qt::ElideRight, kMaxDestination);
    const int textWidth = qMax(tm.horizontalAdvance(text()), dm.horizontalAdvance(dest));
    // Centres the block of text, gap and icon horizontally. If the widget is narrower than that
    // content, x goes negative and the content is clipped on both sides.
    const int x = (width() - textWidth - 8 - kIconPx) / 2;
    // Centres the two stacked lines vertically. The destination baseline comes one title
    // line-height below the title's top.
    const int top = (height() - tm.height() - dm.height()) / 2;
    p.setPen(Qt::white);
    p.setFont(titleFont);
    p.drawText(QPoint(x, top + tm.ascent()), text());
    p.setFont(destFont);
    p.setPen(QColor(255, 255, 255, 225));
    p.drawText(QPoint(x, top + tm.height() + dm.ascent()), dest);
    p.setPen(Qt::white);
    p.setFont(theme::iconFont(kIconPx));
    // The icon gets a full-height cell to the right of the wider text line and is centred in it.
    p.drawText(QRect(x + textWidth + 8, 0, kIconPx, height()), Qt::AlignCenter, icons::text(icons::kArrowForward));
}

} // namespace vz::journey
