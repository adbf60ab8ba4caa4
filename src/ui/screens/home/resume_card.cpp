/*
 * Builds the resume card's widgets once in the constructor and fills them later through setResume,
 * which keeps the card hidden unless the given place still exists in the handbook. A column of
 * heading, place label and detail label sits between a leading book icon and a trailing arrow. The
 * place and detail labels are single-line elided labels whose texts come from the handbook outline
 * lookups. detailFor composes the detail line on its own, so it can be called without a card.
 */
#include "screens/home/resume_card.h"

#include "content/identifiers.h"
#include "journey/handbook_outline.h"
#include "journey/place_opener.h"
#include "theme/icons.h"
#include "theme/theme.h"
#include "widgets/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vz {

namespace {
constexpr QRgb kGold = 0xFFD4A574;
constexpr QRgb kBrown = 0xFF8B7355;
constexpr int kRadius = 16;
} // namespace

ResumeCard::ResumeCard(QWidget *parent) : Card(parent), m_place(new ElidedLabel({}, 1)), m_detail(new ElidedLabel({}, 1))
{
    setObjectName(QStringLiteral("resumeCard"));
    setColor(Qt::white);
    setBorder(QColor::fromRgba(kGold), 1.2);
    setRadius(kRadius);
    setShadowColor(QColor(212, 165, 116, 70));
    setClickable(true);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(18, 12, 14, 12);
    row->setSpacing(12);
    auto *icon = new QLabel(icons::text(icons::kAutoStories));
    icon->setFont(theme::iconFont(26));
    icon->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(theme::css(QColor::fromRgba(kGold))));
    row->addWidget(icon, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *heading = new QLabel(QStringLiteral("继续阅读"));
    heading->setFont(theme::font(12));
    heading->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(theme::css(QColor::fromRgba(kBrown))));
    texts->addWidget(heading);
    m_place->setObjectName(QStringLiteral("resumePlace"));
    m_place->setFont(theme::font(16, QFont::Bold));
    m_place->setColor(QColor::fromRgba(theme::kBrownText));
    texts->addWidget(m_place);
    m_detail->setObjectName(QStringLiteral("resumeDetail"));
    m_detail->setFont(theme::font(12));
    m_detail->setColor(QColor::fromRgba(kBrown));
    texts->addWidget(m_detail);
    row->addLayout(texts, 1);

    auto *arrow = new QLabel(icons::text(icons::kChevronRight));
    arrow->setFont(theme::iconFont(24));
    arrow->setStyleSheet(QStringLiteral("color:%1;background:transparent;").arg(theme::css(QColor::fromRgba(kGold))));
    row->addWidget(arrow, 0, Qt::AlignVCenter);
    // The card starts hidden, and only a successful setResume shows it, so a page that never gets
    // a place never shows an empty card.
    hide();
}

QString ResumeCard::detailFor(const journey::ResumePlace &resume)
{
    // The percentage is the scroll fraction rounded to a whole number: a scroll of 0.434 gives 43,
    // so the text reads "读到 43%".
    const QString far = QStringLiteral("读到 %1%").arg(qRound(resume.scroll * 100));
    if (!resume.place.hasStage())
        return far;
    QStringList parts;
    // A stage id the outline no longer has adds no stage parts, so the result is the percentage
    // alone, the same as for a place without a stage.
    if (const journey::StageOutline *stage = journey::findStage(journey::handbookOutline(), resume.place.stageId)) {
        // The record's own "number" field wins; only when it is absent is the number taken from
        // the stage id.
        const QString number = jsonHas(stage->record, "number") ? jsonText(stage->record["number"])
                                                                 : QString::number(ids::stageNumber(stage->stageId));
        parts << QStringLiteral("第%1程").arg(number);
        const QString title = jsonString(stage->record, "title");
        if (!title.isEmpty())
            parts << title;
    }
    parts << far;
    return parts.join(QStringLiteral(" · "));
}

bool ResumeCard::setResume(const std::optional<journey::ResumePlace> &resume)
{
    // Clearing first means an empty or no longer existing place also drops the place shown before,
    // so resume() never returns a stale one.
    m_resume.reset();
    if (resume) {
        // Only a place the handbook still has: a stage that is gone, or a section that
        // is no longer in its stage, shows no card.
        if (journey::placeExists(resume->place))
            m_resume = resume;
    }
    // Visibility is settled before the labels are filled; on the false path the earlier texts stay
    // in the hidden labels.
    setVisible(m_resume.has_value());
    if (!m_resume)
        return false;
    m_place->setText(journey::placeLabel(m_resume->place));
    m_detail->setText(detailFor(*m_resume));
    // Built from the place label's text, so the accessible name follows the place just set.
    setAccessibleName(QStringLiteral("继续阅读 ") + m_place->text());
    return true;
}

QString ResumeCard::placeText() const
{
    return m_place->text();
}

QString ResumeCard::detailText() const
{
    return m_detail->text();
}

} // namespace vz
