/*
 * Paints a gradient header whose height follows the page's scroll: setScrollOffset shrinks it from
 * the expanded height down to the toolbar height, and openness() turns the current height into a 0
 * to 1 factor. That factor drives the title's x position, font size and vertical place, the
 * subtitle's fade-in and how much width the title may use. The back button sits at the left, and
 * action buttons are laid out right to left from the top-right corner. The thin progress line
 * along the bottom is repainted on its own when setProgress changes the value.
 */
#include "screens/section/collapsing_header.h"

#include "screens/section/section_style.h"
#include "theme/icons.h"
#include "theme/theme.h"
#include "widgets/title_bar.h"

#include <QPainter>
#include <QResizeEvent>
#include <QTextLayout>
#include <QToolButton>

namespace vz::section {

namespace {
constexpr int kBackSize = 40;
constexpr int kBackLeft = 8;
constexpr int kCollapsedTitleX = 60;
constexpr int kExpandedTitleX = 24;
constexpr int kRightPadding = 20;
constexpr int kCollapsedTitlePx = 18;
constexpr int kCollapsedTwoLinePx = 16;
constexpr int kTitleLines = 2;
constexpr int kExpandedTitlePx = 22;
constexpr int kSubtitlePx = 13;
constexpr int kBottomPadding = 14;
constexpr qreal kTrackAlpha = 0.3;
constexpr int kActionGap = 4;

// Linear blend: t 0 gives a, t 1 gives b; e.g. lerp(60, 24, 0.5) is 42, the title's x when half
// open.
qreal lerp(qreal a, qreal b, qreal t)
{
    return a + (b - a) * t;
}

// The title broken into at most `maxLines` lines, the last one elided.
QStringList titleLines(QString text, const QFont &font, int width, int maxLines)
{
    // Newlines become spaces so the text layout decides every break.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QStringList lines;
    // Zero width or empty text gives no lines, so no title is painted.
    if (width <= 0 || text.isEmpty())
        return lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    const QFontMetrics fm(font);
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // At the last allowed line, the whole remainder from that line's start is elided to the
        // width rather than broken further; with maxLines 2, the second line ends in an ellipsis
        // when the text runs on.
        if (lines.size() == maxLines - 1) {
            lines.append(fm.elidedText(text.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}
} // namespace

CollapsingHeader::CollapsingHeader(const QString &title, const QString &subtitle, const QColor &from,
                                   const QColor &to, int expandedHeight, bool showProgress, QWidget *parent)
    : QWidget(parent), m_title(title), m_subtitle(subtitle), m_from(from), m_to(to), m_expanded(expandedHeight),
      m_showProgress(showProgress),
      m_back(barIconButton(icons::kArrowBack, QStringLiteral("返回"),
                           QStringLiteral("QToolButton{color:white;border:none;border-radius:20px;}"
                                          "QToolButton:hover{background:rgba(255,255,255,40);}"),
                           this))
{
    setAccessibleName(title);
    // Centred vertically in the toolbar-height strip at the top, which stays in view at every
    // header height.
    m_back->setGeometry(kBackLeft, (kToolbarHeight - kBackSize) / 2, kBackSize, kBackSize);
    connect(m_back, &QToolButton::clicked, this, &CollapsingHeader::backPressed);
    // Starts fully expanded.
    resize(width(), m_expanded);
}

QToolButton *CollapsingHeader::addAction(char16_t icon, const QString &name)
{
    // New actions share the back button's style sheet.
    auto *button = barIconButton(icon, name, m_back->styleSheet(), this);
    button->setToolTip(name);
    m_actions.append(button);
    placeActions();
    button->show();
    update();
    return button;
}

int CollapsingHeader::actionsWidth() const
{
    // Each action takes its button plus one gap; e.g. two actions reserve 2 × (40 + 4) = 88 px.
    return m_actions.isEmpty() ? 0 : int(m_actions.size()) * (kBackSize + kActionGap);
}

void CollapsingHeader::placeActions()
{
    // The first action is rightmost: at width 400 its left edge is 400 − 8 − 40 = 352, and the
    // next is at 352 − 4 − 40 = 308.
    int right = width() - kBackLeft;
    for (QToolButton *button : std::as_const(m_actions)) {
        right -= kBackSize;
        button->setGeometry(right, (kToolbarHeight - kBackSize) / 2, kBackSize, kBackSize);
        right -= kActionGap;
    }
}

void CollapsingHeader::resizeEvent(QResizeEvent *)
{
    // Actions are anchored to the right edge, so every resize moves them.
    placeActions();
}

void CollapsingHeader::setScrollOffset(int offset)
{
    // The header loses one pixel per pixel scrolled: offset 0 gives the expanded height, and any
    // offset beyond expanded height minus toolbar height leaves it at the toolbar height.
    const int h = std::clamp(m_expanded - offset, kToolbarHeight, m_expanded);
    if (h != height())
        resize(width(), h);
}

void CollapsingHeader::setProgress(qreal progress)
{
    progress = std::clamp(progress, 0.0, 1.0);
    // Adding 1 to both sides lets qFuzzyCompare compare values near 0; an unchanged progress
    // repaints nothing.
    if (qFuzzyCompare(progress + 1, m_progress + 1))
        return;
    m_progress = progress;
    // Only the progress strip is repainted.
    if (m_showProgress)
        update(progressRect());
}

QRect CollapsingHeader::progressRect() const
{
    return QRect(0, height() - kProgressLine, width(), kProgressLine);
}

qreal CollapsingHeader::openness() const
{
    // 0 when collapsed to the toolbar height and 1 when fully expanded; a header whose expanded
    // height is not above the toolbar height always gives 0.
    return m_expanded > kToolbarHeight
        ? std::clamp(qreal(height() - kToolbarHeight) / (m_expanded - kToolbarHeight), 0.0, 1.0)
        : 0.0;
}

QFont CollapsingHeader::titleFont() const
{
    // A title that needs both lines gets a smaller collapsed size, so the pair fits the
    // toolbar height.
    const bool oneLine = QFontMetrics(theme::font(kCollapsedTitlePx, QFont::Bold)).horizontalAdvance(m_title)
                         <= width() - kCollapsedTitleX - collapsedReserve();
    const int collapsedPx = oneLine ? kCollapsedTitlePx : kCollapsedTwoLinePx;
    // The size blends from the collapsed size toward kExpandedTitlePx by openness(); e.g. a
    // two-line title half open gets round(lerp(16, 22, 0.5)) = 19 px.
    return theme::font(qRound(lerp(collapsedPx, kExpandedTitlePx, openness())), QFont::Bold);
}

int CollapsingHeader::collapsedReserve() const
{
    // On the toolbar row the title stops before the actions.
    return kRightPadding + actionsWidth();
}

QStringList CollapsingHeader::shownTitleLines() const
{
    const qreal t = openness();
    const int x = qRound(lerp(kCollapsedTitleX, kExpandedTitleX, t));
    // Past half open, the title may run to the right padding; nearer the toolbar it must stop
    // before the action buttons.
    const int reserve = t > 0.5 ? kRightPadding : collapsedReserve();
    return titleLines(m_title, titleFont(), width() - x - reserve, kTitleLines);
}

void CollapsingHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, m_from);
    g.setColorAt(1, m_to);
    p.fillRect(rect(), g);

    const qreal t = openness();
    const int x = qRound(lerp(kCollapsedTitleX, kExpandedTitleX, t));
    const QFont titleFont = this->titleFont();
    const QStringList lines = shownTitleLines();
    const QFontMetrics titleMetrics(titleFont);
    const QFont subtitleFont = theme::font(kSubtitlePx);
    const QFontMetrics subtitleMetrics(subtitleFont);
    // The subtitle starts to show only past 0.4 openness and is full when open; e.g. t 0.7 gives
    // (0.7 − 0.4) / 0.6 = 0.5.
    const qreal subtitleShown = m_subtitle.isEmpty() ? 0 : std::clamp((t - 0.4) / 0.6, 0.0, 1.0);
    const qreal blockHeight = lines.size() * titleMetrics.height() + subtitleShown * (subtitleMetrics.height() + 2);
    // Collapsed, the text block is centred in the toolbar strip; expanded, it rests on the bottom
    // padding above the progress line; y blends between the two by t.
    const qreal collapsedTop = (kToolbarHeight - blockHeight) / 2;
    const qreal expandedTop = height() - kBottomPadding - kProgressLine - blockHeight;
    qreal y = lerp(collapsedTop, expandedTop, t);

    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::white);
    p.setFont(titleFont);
    for (const QString &line : lines) {
        p.drawText(QPointF(x, y + titleMetrics.ascent()), line);
        y += titleMetrics.height();
    }
    if (subtitleShown > 0) {
        // Drawn at most 90% opaque, fading with subtitleShown; opacity is reset afterwards so the
        // progress line is drawn at full strength.
        p.setOpacity(subtitleShown * 0.9);
        p.setFont(subtitleFont);
        p.drawText(QPointF(x, y + 2 + subtitleMetrics.ascent()),
                   subtitleMetrics.elidedText(m_subtitle, Qt::ElideRight, width() - x - kRightPadding));
        p.setOpacity(1);
    }
    if (m_showProgress) {
        const QRect line = progressRect();
        // The full-width track is drawn translucent first, then the filled part over it with its
        // width scaled by m_progress.
        p.fillRect(line, QColor(255, 255, 255, qRound(255 * kTrackAlpha)));
        p.fillRect(QRectF(line.left(), line.top(), line.width() * m_progress, line.height()), Qt::white);
    }
}

} // namespace vz::section
