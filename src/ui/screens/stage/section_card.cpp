/*
 * Builds a clickable rounded card for one section. It holds a centred column with a chip holding
 * the id, a one-line title and, only when given, a two-line subtitle and a one-line location. A
 * read badge and a reader-marks label float in the top corners. setRead and setReaderMarks only
 * store state and then call restyle. restyle is the single place that applies the gradient,
 * border, text colours and badge visibility for the read or unread look.
 */
#include "screens/stage/section_card.h"

#include "theme/icons.h"
#include "theme/theme.h"
#include "widgets/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vz {

namespace {
constexpr int kRadius = 14;
constexpr int kBadgeSize = 22;
constexpr int kBadgeInset = 7;
constexpr QRgb kUnreadText = theme::kBrownText;
constexpr QRgb kMarkColor = 0xFFB5651D; // the reader's marks: a warm rust that shows on every card colour
} // namespace

SectionCard::SectionCard(const QString &id, const QString &title, const QString &subtitle, const QString &location,
                         QPair<QRgb, QRgb> unreadColors, QWidget *parent)
    : Card(parent), m_id(id), m_unread(unreadColors), m_chip(new QLabel(id + QStringLiteral("里"))),
      m_chipCheck(new QLabel(icons::text(icons::kCheck))), m_title(new ElidedLabel(title, 1)),
      m_badge(new QLabel(icons::text(icons::kCheck), this)), m_marks(new QLabel(this))
{
    setRadius(kRadius);
    setClickable(true);
    setAccessibleName(id + QStringLiteral("里 ") + title);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(6);
    // Matching stretches above and below the content keep it centred vertically in the card.
    column->addStretch(1);

    auto *chipBox = new QFrame;
    chipBox->setObjectName(QStringLiteral("sectionChip"));
    auto *chipRow = new QHBoxLayout(chipBox);
    chipRow->setContentsMargins(8, 1, 8, 1);
    chipRow->setSpacing(2);
    m_chip->setFont(theme::font(12, QFont::Bold));
    m_chipCheck->setFont(theme::iconFont(13));
    chipRow->addWidget(m_chip);
    chipRow->addWidget(m_chipCheck);
    column->addWidget(chipBox, 0, Qt::AlignHCenter);

    m_title->setFont(theme::font(15, QFont::Bold));
    m_title->setAlignment(Qt::AlignCenter);
    column->addWidget(m_title);
    if (!subtitle.isEmpty()) {
        m_subtitle = new ElidedLabel(subtitle, 2);
        m_subtitle->setFont(theme::font(12));
        m_subtitle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        column->addWidget(m_subtitle);
    }
    if (!location.isEmpty()) {
        m_location = new ElidedLabel(location, 1);
        m_location->setFont(theme::font(11));
        m_location->setAlignment(Qt::AlignCenter);
        column->addWidget(m_location);
    }
    column->addStretch(1);

    // The badge and marks labels are parented to the card but kept out of the layout, so they
    // float over the content at positions set in resizeEvent.
    m_badge->setFont(theme::iconFont(15));
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setFixedSize(kBadgeSize, kBadgeSize);
    m_badge->setStyleSheet(QStringLiteral("color:white;background:%1;border-radius:%2px;")
                               .arg(QColor::fromRgba(kBadge).name())
                               .arg(kBadgeSize / 2));
    m_badge->setAccessibleName(QStringLiteral("已读"));
    m_marks->setObjectName(QStringLiteral("readerMarks"));
    m_marks->setFont(theme::iconFont(15));
    m_marks->hide();
    restyle();
}

void SectionCard::setReaderMarks(bool bookmarked, bool noted)
{
    // Unchanged flags return early, which skips the text rebuild and the restyle.
    if (bookmarked == m_bookmarked && noted == m_noted)
        return;
    m_bookmarked = bookmarked;
    m_noted = noted;
    QString marks;
    QStringList names;
    // With both flags set, the label shows two icons and the accessible name "书签 笔记"; with neither
    // set, the label is hidden.
    if (bookmarked) {
        marks += icons::text(icons::kBookmark);
        names.append(QStringLiteral("书签"));
    }
    if (noted) {
        marks += icons::text(icons::kEdit);
        names.append(QStringLiteral("笔记"));
    }
    m_marks->setText(marks);
    m_marks->setAccessibleName(names.join(QLatin1Char(' ')));
    // adjustSize is needed because no layout sizes this label to its icons.
    m_marks->adjustSize();
    m_marks->setVisible(!marks.isEmpty());
    m_marks->raise();
    restyle();
}

void SectionCard::setRead(bool read)
{
    if (read == m_read)
        return;
    m_read = read;
    restyle();
}

void SectionCard::restyle()
{
    const QColor text = QColor::fromRgba(m_read ? kReadText : kUnreadText);
    if (m_read) {
        setGradient(QColor::fromRgba(kReadFrom), QColor::fromRgba(kReadTo));
        setBorder(QColor::fromRgba(kReadBorder), kReadBorderWidth);
    } else {
        setGradient(QColor::fromRgba(m_unread.first), QColor::fromRgba(m_unread.second));
        setBorder(QColor(), 0);
    }
    // The #sectionChip rule styles the frame holding the chip, and the QLabel rule colours both
    // chip labels. Read cards get a more opaque chip background (220 against 170).
    const QString chipStyle = QStringLiteral("#sectionChip{background:rgba(255,255,255,%1);border-radius:9px;}"
                                             "QLabel{color:%2;background:transparent;}")
                                  .arg(m_read ? 220 : 170)
                                  .arg(text.name());
    m_chip->parentWidget()->setStyleSheet(chipStyle);
    m_chipCheck->setVisible(m_read);
    m_title->setColor(text);
    // One colour copy is reused: the subtitle gets the text colour at alpha 0.8, then the same
    // copy is lowered to 0.65 for the location.
    QColor soft = text;
    soft.setAlphaF(0.8);
    if (m_subtitle)
        m_subtitle->setColor(soft);
    if (m_location) {
        soft.setAlphaF(0.65);
        m_location->setColor(soft);
    }
    m_badge->setVisible(m_read);
    m_badge->raise();
    m_marks->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(QColor::fromRgba(kMarkColor).name()));
}

void SectionCard::resizeEvent(QResizeEvent *e)
{
    // The badge is placed kBadgeInset from the top-right corner, also clear of the shadow margin.
    // For a width of 200 its left edge is 200 − 22 − 7 − kShadow. The marks label mirrors this
    // from the left.
    m_badge->move(width() - kBadgeSize - kBadgeInset - kShadow, kBadgeInset);
    m_marks->move(kBadgeInset + kShadow + 2, kBadgeInset);
    Card::resizeEvent(e);
}

} // namespace vz
