/*
 * Draws text in at most m_maxLines lines: newlines become spaces, lines wrap at word boundaries or
 * anywhere, and the last allowed line is elided. layoutLines does the wrapping for a given width.
 * heightForWidth and paintEvent both use it, so for the same width the reported height and the
 * painted lines agree.
 */
#include "widgets/elided_label.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

namespace vz {

ElidedLabel::ElidedLabel(const QString &text, int maxLines, QWidget *parent)
    : QWidget(parent), m_maxLines(std::max(1, maxLines))
{
    // Fixed vertical policy: the height comes from the hints rather than growing with space.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setText(text);
}

void ElidedLabel::setText(const QString &text)
{
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void ElidedLabel::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void ElidedLabel::setMaxLines(int lines)
{
    m_maxLines = std::max(1, lines);
    updateGeometry();
    update();
}

QStringList ElidedLabel::layoutLines(int width) const
{
    QStringList lines;
    // Empty text or a width of zero or less gives no lines; heightForWidth still reserves one
    // line.
    if (m_text.isEmpty() || width <= 0)
        return lines;
    const QFontMetrics fm(font());
    QString flat = m_text;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (m_maxLines == 1) {
        // With a single line, the whole flattened text is elided to the width.
        lines << fm.elidedText(flat, Qt::ElideRight, width);
        return lines;
    }
    QTextLayout layout(flat, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // For example, with maxLines 3 the first two wrapped lines are kept as laid out; once two
        // lines are stored, the third takes the rest of the text, elided to the width.
        if (lines.size() == m_maxLines - 1) {
            // The last allowed line takes the whole rest of the text, elided.
            lines << fm.elidedText(flat.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        // Each kept line is the slice of text that QTextLayout placed on that line.
        lines << flat.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

QStringList ElidedLabel::shownLines() const
{
    return layoutLines(contentsRect().width());
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    // The hint asks for the whole text on one line; the minimum is just an ellipsis, so the label
    // can shrink and elide.
    return {fm.horizontalAdvance(m_text) + 2, fm.height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(QStringLiteral("…")) + 2, fm.height()};
}

int ElidedLabel::heightForWidth(int width) const
{
    const int lines = std::max<qsizetype>(1, layoutLines(width).size());
    // For example, a 17 px line height with three laid-out lines gives 51.
    return QFontMetrics(font()).height() * lines;
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(m_color.isValid() ? m_color : palette().color(QPalette::WindowText));
    const QFontMetrics fm(font());
    const QStringList lines = shownLines();
    // Total height of the lines, used for vertical alignment; two 17 px lines in a 50 px area
    // centred start 8 px down.
    const int total = fm.height() * int(lines.size());
    const QRect area = contentsRect();
    int y = area.top();
    if (m_alignment & Qt::AlignVCenter)
        y += (area.height() - total) / 2;
    else if (m_alignment & Qt::AlignBottom)
        y += area.height() - total;
    const Qt::Alignment horizontal = m_alignment & Qt::AlignHorizontal_Mask;
    for (const QString &line : lines) {
        // Each line gets its own row, one line height tall, aligned horizontally as set.
        p.drawText(QRect(area.left(), y, area.width(), fm.height()), int(horizontal | Qt::AlignVCenter), line);
        y += fm.height();
    }
}

void ElidedLabel::changeEvent(QEvent *e)
{
    // A font change alters line widths and heights, so the size hints and the painting are
    // refreshed.
    if (e->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
    QWidget::changeEvent(e);
}

} // namespace vz
