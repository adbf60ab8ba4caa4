/*
 * Draws wrapped text cut to at most m_maxLines lines, with an ellipsis ending the last line when
 * text remains. All sizing and painting go through layoutLines, which lays the text out afresh for
 * a given width on every call; nothing is cached, so heightForWidth, isClamped and paintEvent
 * agree for the same width and font. The reported height is the line count times the font's line
 * spacing, and the size policy declares height-for-width so layouts ask for it.
 */
#include "screens/devotional/clamped_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace vz {

ClampedText::ClampedText(const QString &text, int maxLines, QWidget *parent)
    : QWidget(parent), m_text(text), m_maxLines(qMax(1, maxLines))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ClampedText::setColor(const QColor &c)
{
    m_color = c;
    update();
}

ClampedText::Lines ClampedText::layoutLines(int width) const
{
    Lines lines;
    // Empty text or a width not yet set gives no lines, which means height 0 and nothing painted.
    if (m_text.isEmpty() || width <= 0)
        return lines;
    QTextLayout layout(m_text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // The loop stops at the line cap or when QTextLayout has no more text to lay out.
    while (lines.text.size() < m_maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const int start = line.textStart();
        if (lines.text.size() == m_maxLines - 1 && start + line.textLength() < m_text.size()) {
            // The last allowed line takes the rest of the text, elided to the width.
            QString rest = m_text.mid(start);
            // Newlines in the remainder become spaces, so elidedText measures it as a single line.
            rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
            lines.text.append(QFontMetrics(font()).elidedText(rest, Qt::ElideRight, width));
            lines.clamped = true;
            break;
        }
        // Hard line breaks are dropped from each line's text, because the layout has already
        // broken the line there.
        lines.text.append(m_text.mid(start, line.textLength()).remove(QLatin1Char('\n')));
    }
    layout.endLayout();
    return lines;
}

bool ClampedText::isClamped() const
{
    return layoutLines(width()).clamped;
}

int ClampedText::heightForWidth(int width) const
{
    return int(layoutLines(width).text.size()) * QFontMetrics(font()).lineSpacing();
}

QSize ClampedText::sizeHint() const
{
    // Before the widget has a width, the hint is computed for 320 px.
    const int w = width() > 0 ? width() : 320;
    return {w, heightForWidth(w)};
}

QSize ClampedText::minimumSizeHint() const
{
    return {40, QFontMetrics(font()).lineSpacing()};
}

void ClampedText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font());
    p.setPen(m_color.isValid() ? m_color : palette().color(QPalette::WindowText));
    const QFontMetrics fm(font());
    // The first baseline sits at the font's ascent, and each following line is one line spacing
    // lower.
    int y = fm.ascent();
    for (const QString &line : layoutLines(width()).text) {
        p.drawText(0, y, line);
        y += fm.lineSpacing();
    }
}

} // namespace vz
