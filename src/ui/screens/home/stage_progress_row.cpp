/*
 * Draws a stage's reading count as a rounded track with a proportional fill and a right-aligned
 * "n/m 里" label, all in one paint pass. setCount stores the count, refreshes the accessible name
 * and asks for new geometry, because the label's width, and so the size hint, changes with the
 * digits. The size hint reserves kMinBar for the bar plus the gap and the label width;
 * minimumSizeHint returns the same, so a layout never squeezes the row below that.
 */
#include "screens/home/stage_progress_row.h"

#include "theme/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace vz {

namespace {
constexpr int kTextPx = 10;
constexpr int kBarHeight = 3;
constexpr int kGap = 5;
constexpr int kHeight = 13;
constexpr int kMinBar = 24;
} // namespace

StageProgressRow::StageProgressRow(QColor ink, QWidget *parent) : QWidget(parent), m_ink(ink)
{
    setObjectName(QStringLiteral("stageProgress"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString StageProgressRow::label() const
{
    const QString figures = QStringLiteral("%1/%2 里").arg(m_count.read).arg(m_count.total);
    return m_count.done() ? QStringLiteral("✓ ") + figures : figures;
}

void StageProgressRow::setCount(const readmap::StageCount &count)
{
    // An unchanged count returns early and skips the relayout and the repaint.
    if (count.read == m_count.read && count.total == m_count.total)
        return;
    m_count = count;
    setAccessibleName(m_count.done() ? QStringLiteral("已读完 ") + label() : QStringLiteral("已读 ") + label());
    updateGeometry();
    update();
}

QSize StageProgressRow::sizeHint() const
{
    const QFontMetrics fm(theme::font(kTextPx, QFont::Bold));
    return QSize(kMinBar + kGap + fm.horizontalAdvance(label()), kHeight);
}

void StageProgressRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = theme::font(kTextPx, QFont::Bold);
    const QFontMetrics fm(font);
    const QString text = label();
    const int textWidth = fm.horizontalAdvance(text);
    const QColor done = QColor::fromRgba(theme::kReadGreen);
    const QColor ink = m_count.done() ? done : m_ink;

    // The track gets whatever width the text and the gap leave; the max keeps it from going
    // negative when the widget is narrower than the label.
    const QRectF track(0, (height() - kBarHeight) / 2.0, std::max(0, width() - textWidth - kGap), kBarHeight);
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, kBarHeight / 2.0, kBarHeight / 2.0);
    p.fillPath(trackPath, QColor(255, 255, 255, 150));
    // A total of zero skips the fill, which also avoids dividing by zero below.
    if (m_count.total > 0 && m_count.read > 0) {
        QRectF fill = track;
        // The ratio is capped at 1 so a read count above the total cannot overrun the track; 3 of
        // 12 on a 120 px track fills 30 px.
        fill.setWidth(track.width() * std::min(1.0, double(m_count.read) / m_count.total));
        QPainterPath fillPath;
        fillPath.addRoundedRect(fill, kBarHeight / 2.0, kBarHeight / 2.0);
        p.fillPath(fillPath, m_count.done() ? done : QColor::fromRgba(0xFF8B7355));
    }
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRect(width() - textWidth, 0, textWidth, height()), Qt::AlignRight | Qt::AlignVCenter, text);
}

} // namespace vz
