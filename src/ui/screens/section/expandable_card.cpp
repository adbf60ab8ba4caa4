/*
 * Builds and paints a collapsible block card: a clickable header row (tinted icon square, wrapped
 * bold title, chevron) above a hidden body that holds the children. The frame's contents margins
 * leave room for a hand-drawn shadow and a gap below, and paintEvent draws the shadow, face,
 * border and focus ring from the contents rect. The card filters its own header's events, so a
 * click, Enter or Space goes through setExpanded and then emits toggledByReader, while a program
 * calling setExpanded directly emits only expandedChanged.
 */
#include "screens/section/expandable_card.h"

#include "theme/icons.h"
#include "theme/paper.h"
#include "theme/theme.h"
#include "widgets/reading_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vz::section {

namespace {
constexpr int kRadius = 14;
constexpr int kShadow = 4;         // room around the card for its shadow
constexpr int kBottomGap = 12;     // space below every card
constexpr int kIconSquare = 36;
constexpr int kIconSquareRadius = 10;
constexpr int kIconPx = 18;
constexpr int kTitlePx = 14;
constexpr int kChevronPx = 24;
constexpr int kPadding = 16;
constexpr qreal kBorderAlpha = 0.20;
constexpr qreal kShadowAlpha = 0.08;
constexpr qreal kIconFillAlpha = 0.12;
constexpr qreal kChevronAlpha = 0.50;

// The colour arrives by value, so the caller's colour is untouched; setAlphaF replaces any alpha
// it had rather than scaling it.
QColor withAlpha(QColor c, qreal a)
{
    c.setAlphaF(a);
    return c;
}

// The emoji on its tinted square.
class IconSquare final : public QWidget {
public:
    IconSquare(const QString &icon, const QColor &color, QWidget *parent) : QWidget(parent), m_icon(icon), m_color(color)
    {
        setFixedSize(kIconSquare, kIconSquare);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), kIconSquareRadius, kIconSquareRadius);
        p.fillPath(path, withAlpha(m_color, kIconFillAlpha));
        p.setFont(theme::font(kIconPx));
        p.setPen(m_color);
        p.drawText(rect(), Qt::AlignCenter, m_icon);
    }

private:
    QString m_icon;
    QColor m_color;
};

} // namespace

ExpandableCard::ExpandableCard(const QString &icon, const QString &title, const QColor &color, QWidget *parent)
    : QFrame(parent), m_color(theme::onPaper(color)), m_header(new QWidget), m_title(new QLabel(title)), m_chevron(new QLabel),
      m_body(new QWidget), m_bodyLayout(new QVBoxLayout(m_body))
{
    // paintEvent draws only from contentsRect, so these margins are the whole room the shadow
    // gets: 2 px less on top and 2 px more below pushes it downward, e.g. top 2 and bottom 4 + 2 +
    // 12 = 18.
    setContentsMargins(kShadow, kShadow - 2, kShadow, kShadow + 2 + kBottomGap);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *row = new QHBoxLayout(m_header);
    row->setContentsMargins(kPadding, 12, kPadding - 4, 12);
    row->setSpacing(12);
    row->addWidget(new IconSquare(icon, m_color, m_header));
    m_title->setFont(theme::font(kTitlePx, QFont::Bold));
    reading::followTextScale(m_title, kTitlePx);
    m_title->setWordWrap(true);
    m_title->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(m_color.name()));
    // Plain text, so a title containing markup-like characters is shown literally.
    m_title->setTextFormat(Qt::PlainText);
    row->addWidget(m_title, 1);
    m_chevron->setFont(theme::iconFont(kChevronPx));
    // HexArgb keeps the 50% alpha in the style sheet; a plain name() would drop it.
    m_chevron->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(withAlpha(m_color, kChevronAlpha).name(QColor::HexArgb)));
    m_chevron->setText(icons::text(icons::kExpandMore));
    row->addWidget(m_chevron);
    m_header->setCursor(Qt::PointingHandCursor);
    // StrongFocus lets the header take focus by Tab or click, which the key toggle in eventFilter
    // and the focus ring in paintEvent both depend on.
    m_header->setFocusPolicy(Qt::StrongFocus);
    m_header->setAccessibleName(title);
    m_header->installEventFilter(this);
    outer->addWidget(m_header);

    m_bodyLayout->setContentsMargins(kPadding, 0, kPadding, kPadding);
    m_bodyLayout->setSpacing(0);
    // Hidden to match m_expanded's initial false; setExpanded returns early on an unchanged state,
    // so the two must agree from the start.
    m_body->setVisible(false);
    outer->addWidget(m_body);
}

QString ExpandableCard::title() const
{
    return m_title->text();
}

void ExpandableCard::addChild(QWidget *child, int topGap)
{
    // The gap is added before every child, the first included; m_children counts widgets only.
    m_bodyLayout->addSpacing(topGap);
    m_bodyLayout->addWidget(child);
    ++m_children;
}

void ExpandableCard::setExpanded(bool expanded)
{
    // Setting the current state again emits nothing.
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    m_body->setVisible(expanded);
    m_chevron->setText(icons::text(expanded ? icons::kExpandLess : icons::kExpandMore));
    Q_EMIT expandedChanged(expanded);
}

bool ExpandableCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_header) {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *e = static_cast<QMouseEvent *>(event);
            // Only a release inside the header toggles, so pressing and dragging off the header
            // cancels.
            if (e->button() == Qt::LeftButton && m_header->rect().contains(e->position().toPoint())) {
                setExpanded(!m_expanded);
                // Emitted after setExpanded, so the signal carries the new state.
                Q_EMIT toggledByReader(m_expanded);
                return true;
            }
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                setExpanded(!m_expanded);
                Q_EMIT toggledByReader(m_expanded);
                return true;
            }
        } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            // The focus ring belongs to the card's paint, not the header's, so the whole card
            // repaints.
            update();
        }
    }
    return QFrame::eventFilter(watched, event);
}

void ExpandableCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-px border on pixel centres for a crisp antialiased line.
    const QRectF card = QRectF(contentsRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A soft shadow in the block colour: widening translucent outlines.
    for (int i = 3; i >= 1; --i) {
        QPainterPath shadow;
        // Three overlapping rings, faintest outermost: i = 3 spreads 3 px sideways, 1.5 up and 3.6
        // down at alpha 0.08 / 3, while i = 1 is at 0.08; overlaps stack, so it darkens toward the
        // card.
        shadow.addRoundedRect(card.adjusted(-i, -i * 0.5, i, i * 1.2), kRadius + i, kRadius + i);
        p.fillPath(shadow, withAlpha(m_color, kShadowAlpha / i));
    }
    QPainterPath path;
    path.addRoundedRect(card, kRadius, kRadius);
    p.fillPath(path, theme::onPaper(QColor(Qt::white)));
    p.setPen(QPen(withAlpha(m_color, kBorderAlpha), 1));
    p.drawPath(path);
    // The 2-px ring is inset 1.5 px so it sits inside the 1-px border.
    if (m_header->hasFocus()) {
        p.setPen(QPen(withAlpha(m_color, 0.7), 2));
        p.drawRoundedRect(card.adjusted(1.5, 1.5, -1.5, -1.5), kRadius - 1, kRadius - 1);
    }
}

} // namespace vz::section
